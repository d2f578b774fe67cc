#pragma once
// What writing a dead-link file or a sitemap came to, for the front end's message.
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "crawler/results/export.h"

namespace sitecrawler {

enum class SiteFileKind { dead_links, sitemap };

struct SiteFileOutcome {
    ExportOutcome written{true, {}}; // or the first failure, after which nothing more is written
    std::size_t pages = 0;           // pages with facts read: none when the crawl recorded none
    std::size_t urls = 0;            // URLs written
    // Written in order, the sitemap index last; none when no URL qualified (no file is then
    // written: an engine refuses an empty list, and an old file is better left than emptied).
    std::vector<std::filesystem::path> files{};
};

// One request for a file and what came of it.
struct SiteFileResult {
    SiteFileKind kind = SiteFileKind::dead_links;
    std::filesystem::path file;
    bool soft_404 = false; // dead links: the pages diagnosed 疑似软404 too
    SiteFileOutcome outcome{};
};

// The message (GBK) when the run's pages cannot be read from data.mdb.
Text message_cannot_read_pages();

// Writes each (file, content) in order, each replaced only when complete, stopping at the first
// that fails; `outcome.files` gets those written.
void write_site_files(const std::vector<std::pair<std::filesystem::path, std::string>>& contents,
                      SiteFileOutcome& outcome);

} // namespace sitecrawler
