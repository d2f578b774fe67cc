#pragma once
// What the window and the headless runner say when a dead-link file or a sitemap has been
// written, or not for want of URLs (GBK). A failure says the writer's own message.
#include "common/text/text.h"
#include "crawler/site_files/site_file_outcome.h"

namespace sitecrawler {

// "导出完成：N个死链，写入 FILE、FILE-2" / "导出完成：N个网址，写入 FILE-1、FILE-2，索引 FILE",
// "没有死链（…），未写入 FILE", "没有可收录的网址（…），未写入 FILE", or the note that the crawl
// recorded no page facts.
Text site_file_message(const SiteFileResult& result);

} // namespace sitecrawler
