#pragma once
// What a run reports to whoever shows it (the main window, the headless runner, tests), as typed
// events. The core says what happened; only the views know controls, captions and log wording.
// Every event comes from the crawl thread; views hand it to their own thread.
#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

#include "common/text/text.h"

namespace sitecrawler {

// Why the crawl, or the whole run, ended.
enum class RunEnd {
    finished,         // no URL was left pending
    stopped,          // the user pressed stop
    closing,          // the program is closing
    database_failed,  // the URL store stopped opening or writing the database
    analysis_stopped, // the user stopped the analysis; the run can be continued
};

// Something the user has to act on.
enum class Notice {
    verification_page, // the search engine answered with its verification page
};

namespace run_event {
struct CrawlingPage { // a page step begins
    Text url;
};
struct PendingCount { // URLs still pending after a page step
    long long count = 0;
};
struct LinksFound { // the links of a page, for the progress log (sent only when it is shown)
    TextList links;
};
struct CrawlEnded { // the page loop has ended; the analysis follows
    RunEnd why = RunEnd::finished;
};
struct DatabaseFailed {     // the URL store stopped opening or writing the database: the run ends
    bool disk_full = false; // because the disk is full
};
struct AnalysingUrl { // a row's analysis begins (sent only when progress is shown)
    Text url;
};
struct ArticleCollected { // an article was written to its file (sent only when progress is shown)
    Text title;
    std::optional<Text> originality; // the ratio, when it was estimated
    bool not_indexed = false;        // collected as a not-indexed article, not by collect-all
};
struct VerificationRetry { // headless: the query that met the verification page goes again
    int attempt = 1;       // after this pause
    int delay_ms = 0;
};
struct AnalysisProgress { // every 10 rows (sent only when progress is shown)
    long long done = 0;
    long long total = 0;
    long long queries_sent = 0;
    long long verification_pauses = 0;
    long long elapsed_ms = 0;
    long long remaining_ms = 0; // from the mean time per row so far
};
struct QueryBudgetWait {     // the query budget is spent: the next query waits
    long long resume_ms = 0; // until then (milliseconds since the epoch)
};
struct QueryPace {         // with every AnalysisProgress, and after the pass with QueryTotals
    long long queries = 0; // requests sent to the engine
    long long episodes = 0;
    long long elapsed_ms = 0;
    double pace = 1.0;           // the factor of the set waits the queries go at now
    bool progress_shown = false; // after the pass: the window logs it only then
};
struct CookieFileProblem { // the engine's cookie file was ignored, or could not be written
    std::filesystem::path file;
    std::string why; // UTF-8; empty: it could not be written
};
struct QueryTotals { // after the pass: queries sent to the engine and those an earlier answer saved
    long long sent = 0;
    long long saved = 0;
    bool progress_shown = false; // the window logs it only then
    long long answered = 0;      // queries the engine answered (retries not counted)
    long long failed = 0;        // queries still failed after their retries
};
struct RowAnalysed { // a row is done
    long long done = 0;
    long long total = 0;
    Text percent; // done of total as percent_text gives it: "33.33%"
};
struct ResultList { // the table as the list shows it
    TextList titles;
    std::vector<int> widths;
    std::vector<TextList> rows;
    // Columns that only the exported .xlsx and .csv files show, after the list's own: their
    // titles and, for each row, its cells (an empty cell: no value). The list phase gives 标题,
    // 字数, 原创度, 飘红 from the table and 来源页, the page that first linked the row's URL.
    TextList file_titles{};
    std::vector<TextList> file_cells{};
};
struct UnwrittenArticles { // after the pass, only when some article files could not be written
    std::vector<std::filesystem::path> files; // each once, in the order of the first failure
};
struct HistoryUnwritten { // the finished run could not be copied into the history
    std::filesystem::path file;
    std::string error; // UTF-8
};
struct UserNotice { // returns when the user has seen it
    Notice what = Notice::verification_page;
};
struct OpenAddress { // open a web address in the system's browser
    Text url;
};
struct RunEnded { // the crawl thread is about to end
    RunEnd why = RunEnd::finished;
    bool disk_full = false; // with RunEnd::database_failed: the disk is full
};
} // namespace run_event

using RunEvent =
    std::variant<run_event::CrawlingPage, run_event::PendingCount, run_event::LinksFound,
                 run_event::CrawlEnded, run_event::DatabaseFailed, run_event::AnalysingUrl,
                 run_event::ArticleCollected, run_event::VerificationRetry,
                 run_event::AnalysisProgress, run_event::QueryBudgetWait, run_event::QueryPace,
                 run_event::CookieFileProblem, run_event::QueryTotals, run_event::RowAnalysed,
                 run_event::ResultList, run_event::UnwrittenArticles, run_event::HistoryUnwritten,
                 run_event::UserNotice, run_event::OpenAddress, run_event::RunEnded>;

class RunEvents {
public:
    virtual ~RunEvents() = default;
    // A UserNotice returns when the user has closed it; every other event returns at once.
    virtual void report(const RunEvent& event) = 0;
};

} // namespace sitecrawler
