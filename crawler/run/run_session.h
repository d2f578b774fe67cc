#pragma once
// One run from the start press to its outputs, as every front end (the window, the headless
// runner, and whatever starts runs by itself) takes it: the site of the input, the settings with
// the front end's overrides, the pattern checks, a new run or the continuation of an unfinished
// one, the crawl thread, stop and close, and the files written at the end. No widgets and no
// printing: the run reports through the front end's RunEvents, and each step answers with a typed
// outcome from which the front end chooses its message and exit code. A session starts any
// number of runs, one after another.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "common/platform/settings.h"
#include "crawler/crawl/run_context.h"
#include "crawler/run/run_driver.h"
#include "crawler/run/run_recorder.h"
#include "crawler/site_files/site_file_outcome.h"

namespace sitecrawler {

// What happens to an unfinished run of the same input.
enum class ResumeRule {
    start_over, // a new run always
    ask,        // continued when RunRequest::continue_unfinished says so
    required,   // continued, or the start is refused (no_unfinished_run)
};

// Settings of section "settings" that the front end sets for this run only.
struct CrawlOverrides {
    std::optional<int> connections{}; // crawl_connections
    std::optional<int> max_pages{};
    bool obey_robots_txt = false; // true: obeyed whatever set.ini says
    bool use_sitemaps = false;
};

// Files written as the run goes and at its end; an empty path: none.
struct RunOutputs {
    std::filesystem::path urls_out{}; // every fetched URL, one a line, UTF-8
    bool with_source = false;         // each line: URL, a tab, the page that linked it
    std::filesystem::path export_file{};
    std::filesystem::path changes_file{}; // the changes since the site's previous run
    std::filesystem::path report_file{};
    std::filesystem::path bundle_file{};     // the finished run for another history (run_bundle.h)
    std::filesystem::path dead_links_file{}; // .txt or .xml (crawler/site_files/dead_links.h)
    bool dead_links_soft = false;            // the pages diagnosed 疑似软404 too
    std::filesystem::path sitemap_file{};    // .xml (crawler/site_files/sitemap_file.h)
    Text sitemap_base{};                     // GBK: where its index says the files are; empty:
                                             // the site's root
};

struct RunRequest {
    Text input; // the typed domain or start URL (GBK); a list run: its first URL
    // A list run's URLs (url_list.h), each fetched once and none of their links followed: the
    // site of the run is the first's. Empty: a crawl from `input`.
    TextList url_list{};
    ResumeRule resume = ResumeRule::ask;
    std::function<bool()> continue_unfinished{}; // ResumeRule::ask: the user's answer
    bool analyse = true;                         // false: the crawl alone
    // A start page that gave no answer at all ends the run: an analysis of its one row would only
    // query the search engine for nothing.
    bool end_at_unanswered_start = false;
    bool user_answers_notices = true; // RunContext::user_answers_notices
    CrawlOverrides overrides{};
    RunOutputs outputs{};
};

enum class StartRefusal {
    none,
    unusable_input,      // the input names no usable host
    bad_pattern,         // a pattern of set.ini does not compile (StartOutcome::pattern)
    bad_setting,         // a setting of set.ini is malformed (StartOutcome::pattern)
    no_unfinished_run,   // ResumeRule::required without a run to continue
    database_failed,     // data.mdb could not be opened or written
    urls_out_unwritable, // RunOutputs::urls_out could not be opened
};

struct StartOutcome {
    StartRefusal refusal = StartRefusal::none;
    // bad_pattern: the key whose pattern does not compile; bad_setting: the malformed key.
    std::optional<SettingKey> pattern{};
    bool resumed = false; // the run continues an unfinished one
    bool ok() const { return refusal == StartRefusal::none; }
};

// How a run ended, the outputs included, in the order of precedence.
enum class RunOutcome {
    complete,
    start_page_unanswered, // RunRequest::end_at_unanswered_start and the start page gave nothing
    urls_out_unwritable,   // RunOutputs::urls_out could not be written to its end
    interrupted,           // the run was closed
    database_failed,       // no list to export, no history joined: no files are written
    export_failed,         // RunOutputs::export_file
    history_files_failed,  // RunOutputs::changes_file, report_file or bundle_file (all tried)
    site_files_failed,     // RunOutputs::dead_links_file or sitemap_file (both are tried)
    articles_unwritten,    // article files that the analysis could not write
    queries_failed,        // the run completed, some engine queries stayed failed
};

struct FileFailure {
    std::filesystem::path file;
    Text message{}; // the writer's own message (GBK), or empty
};

struct RunResult {
    RunOutcome outcome = RunOutcome::complete;
    std::vector<FileFailure> failures{}; // the files that failed, in order
};

class RunSession {
public:
    // `program_dir` holds data.mdb, set.ini and articles/; `events` shows the runs.
    RunSession(std::filesystem::path program_dir, RunEvents& events,
               CrawlDriver driver = crawl_driver());
    // A run still going is closed and waited for.
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // The flags and options shared with the run's thread; the front end publishes the options.
    RunState& state() { return state_; }
    const std::filesystem::path& program_dir() const { return program_dir_; }
    bool database_present() const;

    // The checks that need neither the store nor a request: the site of the input, the settings
    // of set.ini with the overrides, their patterns and values. Refusals: unusable_input,
    // bad_pattern, bad_setting.
    StartOutcome check(RunRequest request);
    // After a check that passed: the run's flags reset, a new run or the continuation, the
    // urls-out file opened. Refusals: no_unfinished_run, database_failed, urls_out_unwritable.
    StartOutcome prepare();
    // The prepared run on its own thread.
    void start();

    // A thread was started and not yet joined.
    bool running() const { return thread_.joinable(); }
    // That thread has ended: join() returns at once.
    bool thread_done() const { return thread_done_; }
    void join();

    // The stop press during the crawl: it ends, the analysis of what it found follows.
    void stop();
    // The stop press during the analysis: it ends after the row in hand, the run continuable.
    void stop_analysis();
    // The program closes: the run ends after the row in hand, its waits cut short, no analysis.
    void close();

    // After join(): the outputs at the end, stopping at the first that fails (the history files
    // both tried), and how the run ended.
    RunResult finish();

    // The run prepared last (kept after its thread until the next prepare); null before.
    const RunContext* run() const { return run_.get(); }
    // Since the run was prepared.
    std::chrono::steady_clock::duration elapsed() const;
    // The dead-link file and the sitemap of the last finish(), as far as it came to them.
    const std::vector<SiteFileResult>& site_files() const { return site_files_; }
    // What the outputs read from the run's events.
    const RunRecorder& recorded() const { return recorder_; }

private:
    std::unique_ptr<RunContext> new_context();
    StartOutcome prepare_crawl();
    bool continues_unfinished();
    bool open_urls_out();
    std::optional<RunResult> urls_out_result();
    std::optional<RunResult> files_result();
    std::optional<RunResult> site_files_result();

    std::filesystem::path program_dir_;
    RunRecorder recorder_;
    CrawlDriver driver_;
    RunState state_;
    RunRequest request_;
    std::optional<RunSite> site_;
    RunSettings settings_;
    std::unique_ptr<RunContext> run_;
    std::vector<SiteFileResult> site_files_;
    std::ofstream urls_out_;
    std::thread thread_;
    std::atomic<bool> thread_done_{false};
    std::chrono::steady_clock::time_point started_{};
};

} // namespace sitecrawler
