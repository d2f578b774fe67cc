#pragma once
// The messages about a URL list file (url_list.h), the same in the window and headless.
#include <filesystem>

#include "common/text/text.h"
#include "crawler/crawl/url_list.h"

namespace sitecrawler {

// "无法读取URL列表：" + file (GBK).
Text unreadable_url_list_message(const std::filesystem::path& file);
// "URL列表中没有网址：" + file (GBK): a file of no usable line.
Text empty_url_list_message(const std::filesystem::path& file);
// "URL列表第N行不是http或https网址：LINE" or "URL列表第N行重复：LINE" (GBK).
Text url_list_problem_message(const UrlListProblem& problem);

} // namespace sitecrawler
