#pragma once
// The crawl driver: the start press, the page loop of the crawl thread and the end of the run.
// No widgets: the window, the headless runner and the tests drive it through RunContext.
#include <filesystem>
#include <optional>

#include "common/text/text.h"
#include "crawler/crawl/run_context.h"
#include "crawler/crawl/run_site.h"

namespace sitecrawler {

// program_dir/articles/<host of input, no port>; nothing when that host part is empty, "." or
// ".." or would otherwise leave `articles` (the caller then refuses the input).
std::optional<std::filesystem::path> site_article_dir_for(const std::filesystem::path& program_dir,
                                                          const Text& input);

// The start press: empties table url and records the new run (its options as published; a list
// run with run.url_list pending in its order), creates articles/ and the site's article folder
// when the options collect articles, sets run.input (the site's start URL), run.site_host and
// run.site_article_dir and clears stop_requested. False with run.database_failed set when the
// table cannot be emptied (data.mdb cannot be opened or written).
bool prepare_run(RunContext& run, const RunSite& site);
// The same for the site of a typed input; false (and nothing changed) when it names no usable host.
bool prepare_run(RunContext& run, const Text& input);

// The run recorded in data.mdb when it is unfinished and was started with the same input,
// however either was written (normal_url), as a list run when `url_list` says so (its input: the
// list's first URL) or as a crawl otherwise.
std::optional<RunRecord> unfinished_run(UrlStore& store, const Text& input, bool url_list = false);

// The start press that continues the unfinished run of `input` (unfinished_run; a list run when
// run.url_list is set, whose recorded rows are continued, not the list given again): nothing is
// emptied, the recorded options are published, run.resumed holds the record. False when there is
// no such run or the input names no usable host.
bool prepare_resume(RunContext& run, const RunSite& site);
bool prepare_resume(RunContext& run, const Text& input);

// The body of the crawl thread: the page loop from run.input (a list run: over its URLs, no link
// followed; a continued run: from its page in hand, or no loop when it was analysing) until no URL
// is pending, the user stops or the database stops opening or writing; then the end of the run with
// the analysis pass. Each phase is recorded as it begins; a closing program skips the analysis and
// leaves the run unfinished, a failed database skips it too. It reports CrawlEnded, then
// DatabaseFailed when the store failed, and RunEnded as its last event; the run's store is closed
// after it.
void crawl_run(RunContext& run);

} // namespace sitecrawler
