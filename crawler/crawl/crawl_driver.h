#pragma once
// The crawl driver: the start press, the page loop of the crawl thread and the end of the run.
// No widgets: the window, the headless runner and the tests drive it through RunContext.
#include <filesystem>
#include <optional>

#include "common/text/text.h"
#include "crawler/crawl/run_context.h"

namespace sitecrawler {

// program_dir/articles/<host of input, no port>; nothing when that host part is empty, "." or
// ".." or would otherwise leave `articles` (the caller then refuses the input).
std::optional<std::filesystem::path> site_article_dir_for(const std::filesystem::path& program_dir,
                                                          const Text& input);

// The start press: empties table url, creates articles/ and the site's article folder, sets
// run.input and run.site_article_dir and clears stop_requested. False (and nothing changed) when
// the input names no usable host, or with run.database_failed set when the table cannot be
// emptied (data.mdb cannot be opened or written).
bool prepare_run(RunContext& run, const Text& input);

// The body of the crawl thread: the page loop from run.input until no URL is pending, the user
// stops or the database stops opening; then the end of the run with the analysis pass. It reports
// CrawlEnded, then DatabaseFailed when the store failed, and RunEnded as its last event; the
// run's store is closed after it.
void crawl_run(RunContext& run);

} // namespace sitecrawler
