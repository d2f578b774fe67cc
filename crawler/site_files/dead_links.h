#pragma once
// The dead-link file of the engine's webmaster tools: every URL of the run that answered 404 or
// 410, optionally those diagnosed 疑似软404 too, in table order; as text (FILE.txt: UTF-8, one URL
// a line, LF) or as a sitemap (FILE.xml: <urlset> of <url><loc>). Past dead_link_limits the URLs
// go on in FILE-2, FILE-3... beside it.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "crawler/site_files/file_parts.h"
#include "crawler/site_files/site_file_outcome.h"
#include "crawler/store/page_facts.h"

namespace sitecrawler {

class UrlStore;

// .txt or .xml, in any case.
bool is_dead_link_file_name(const std::filesystem::path& file);

// The page's own answer was 404 or 410: a URL redirected to such a page is a redirect to the
// engine, which would refuse it as dead. With `soft_404`, a page diagnosed 疑似软404 too.
bool is_dead_link(const PageFacts& facts, const Text& diagnosis, bool soft_404);

// The files for `urls` (UTF-8) under the name `file` and its numbered names.
std::vector<std::pair<std::filesystem::path, std::string>>
dead_link_files(const std::filesystem::path& file, const std::vector<std::string>& urls,
                UrlFileLimits limits = dead_link_limits);

// Reads the run's pages from `store` and writes their dead links.
SiteFileOutcome write_dead_links(UrlStore& store, const std::filesystem::path& file, bool soft_404,
                                 UrlFileLimits limits = dead_link_limits);

} // namespace sitecrawler
