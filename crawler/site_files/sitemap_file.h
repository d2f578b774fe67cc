#pragma once
// The sitemap of a run: every URL that the run found indexable (诊断) and that answered 200 itself,
// canonical ones only (no rel=canonical, or one naming the URL itself), in table order, each with
// its Last-Modified as <lastmod> when the page sent a date that reads. Past sitemap_limits the
// URLs go into FILE-1.xml, FILE-2.xml... and FILE.xml is the <sitemapindex> naming them, each by
// the address of its folder on the site (the base) and its file name.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "crawler/site_files/file_parts.h"
#include "crawler/site_files/site_file_outcome.h"
#include "crawler/store/page_facts.h"

namespace sitecrawler {

class UrlStore;

bool is_sitemap_page(const Text& url, const PageFacts& facts, const Text& diagnosis);

// The <url> line of a page (URL as stored, GBK).
std::string sitemap_entry(const Text& url, const PageFacts& facts);

// The address the index gives for `file`: `base` with a "/" at its end when it has none, then
// the file name percent-encoded as a path segment (UTF-8).
std::string index_loc(std::string_view base, const std::filesystem::path& file);

// The files for `entries` (sitemap_entry lines): FILE.xml alone when one file holds them all,
// else the numbered files and, last, the index at FILE.xml.
std::vector<std::pair<std::filesystem::path, std::string>>
sitemap_files(const std::filesystem::path& file, const std::vector<std::string>& entries,
              std::string_view base, UrlFileLimits limits = sitemap_limits);

// Reads the run's pages from `store` and writes their sitemap. `base` (GBK): where the index
// says the files are; empty: the root of the run's site (its first URL's scheme, host and port).
SiteFileOutcome write_sitemap(UrlStore& store, const std::filesystem::path& file, const Text& base,
                              UrlFileLimits limits = sitemap_limits);

} // namespace sitecrawler
