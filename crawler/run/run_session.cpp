/*
 * Takes one crawl request from its check to its output files. The calls run in a fixed order:
 * check() stores the request, site and settings, prepare() builds the context from them, start()
 * runs the driver on a thread of its own, join() waits for it and finish() writes the files. While
 * the thread runs, stop(), stop_analysis() and close() reach it through flags and waits in state_.
 * Events pass through the recorder, which keeps the list and totals that finish() reads once the
 * thread has ended.
 */
#include "crawler/run/run_session.h"

#include "common/platform/data_dir.h"
#include "common/text/charset.h"
#include "crawler/analysis/analysis_pass.h"
#include "crawler/history/changes.h"
#include "crawler/history/report.h"
#include "crawler/site_files/dead_links.h"
#include "crawler/site_files/sitemap_file.h"
#include "crawler/store/run_bundle.h"

namespace sitecrawler {

namespace {
// A number given here replaces the one from the settings file, but the two switches can only turn
// a setting on.
void apply_overrides(const CrawlOverrides& overrides, CrawlLimits& crawl) {
    if (overrides.connections)
        crawl.connections = *overrides.connections;
    if (overrides.max_pages)
        crawl.max_pages = *overrides.max_pages;
    if (overrides.obey_robots_txt)
        crawl.obey_robots_txt = true;
    if (overrides.use_sitemaps)
        crawl.use_sitemaps = true;
}

// A continuation does not count, as its pages may have been answered earlier, nor does a run being
// closed, which may have had no time for an answer.
bool start_page_unanswered(const RunContext& run) {
    return !run.resumed && run.pages_answered == 0 && !run.state.closing;
}

std::function<void(RunContext&)> analysis_of(const RunRequest& request) {
    if (!request.analyse)
        return {};
    return [end_at_unanswered_start = request.end_at_unanswered_start](RunContext& run) {
        if (end_at_unanswered_start && start_page_unanswered(run)) {
            run.state.crawl_busy = 0;
            return;
        }
        analysis_pass(run, run.store());
    };
}

// A line of the urls-out file for each fetched page; with its source, read on the crawl thread,
// which owns the run's store, between the page's fetch and the write of its links.
std::function<void(const Text&)> url_line_writer(std::ofstream& out, RunContext& run,
                                                 bool with_source) {
    if (!with_source)
        return [&out](const Text& url) { out << gbk_to_utf8(url) << '\n'; };
    // A page without a recorded source keeps its tab and has an empty second field. The stream and
    // the context are held by reference and must outlive the callback.
    return [&out, &run](const Text& url) {
        const std::optional<LinkSource> found = run.store().sources().source_of(url);
        out << gbk_to_utf8(url) << '\t' << gbk_to_utf8(found ? found->source : Text()) << '\n';
    };
}

std::optional<FileFailure> failure_of(const ExportOutcome& outcome,
                                      const std::filesystem::path& file) {
    if (outcome.ok)
        return std::nullopt;
    return FileFailure{file, outcome.message};
}
} // namespace

RunSession::RunSession(std::filesystem::path program_dir, RunEvents& events, CrawlDriver driver)
    : program_dir_(std::move(program_dir)), recorder_(events), driver_(std::move(driver)) {}

RunSession::~RunSession() {
    if (!running())
        return;
    // The thread works on members of this object, so it must end before they go; without close()
    // the join would wait for the whole crawl.
    close();
    join();
}

bool RunSession::database_present() const {
    return has_database_file(program_dir_);
}

// A continuation is refused at its preparation, not here: without a usable input there is no
// run of it to continue.
StartOutcome RunSession::check(RunRequest request) {
    request_ = std::move(request);
    site_ = driver_.site_of(program_dir_, request_.input);
    if (!site_ && request_.resume != ResumeRule::required)
        return {.refusal = StartRefusal::unusable_input};
    settings_ = load_run_settings(settings_file(program_dir_));
    apply_overrides(request_.overrides, settings_.crawl);
    // A required continuation brings its own options, not yet known here, so with analysis wanted
    // the engine's settings are checked as if it queried.
    const bool queries_engine = request_.analyse && (state_.options.current().check_index ||
                                                     request_.resume == ResumeRule::required);
    if (const std::optional<SettingKey> key = bad_pattern(settings_, queries_engine))
        return {.refusal = StartRefusal::bad_pattern, .pattern = key};
    if (queries_engine)
        if (std::optional<SettingKey> key = bad_engine_setting(settings_.engine))
            return {.refusal = StartRefusal::bad_setting, .pattern = key};
    return {};
}

StartOutcome RunSession::prepare() {
    // Requests left from an earlier run could end this one early.
    state_.stop_requested = 0;
    state_.closing = false;
    state_.analysis_stop_requested = false;
    state_.waits.reset();
    started_ = std::chrono::steady_clock::now();
    recorder_.restart(!request_.outputs.export_file.empty());
    run_ = new_context();
    StartOutcome outcome = prepare_crawl();
    if (!outcome.ok()) {
        run_.reset();
        return outcome;
    }
    // Opened after the crawl's preparation, so that a start refused there does not empty an
    // existing file.
    if (!open_urls_out())
        return {.refusal = StartRefusal::urls_out_unwritable};
    return outcome;
}

// Moves settings_ into the context, so another prepare() needs a check() before it to load them
// again.
std::unique_ptr<RunContext> RunSession::new_context() {
// The context's other members keep their defaults; the crawl fills them in.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    return std::make_unique<RunContext>(RunContext{
        .events = recorder_,
        .state = state_,
        .settings = std::move(settings_),
        .program_dir = program_dir_,
        .analysis = analysis_of(request_),
        .user_answers_notices = request_.user_answers_notices,
        .url_list = request_.url_list,
    });
#pragma GCC diagnostic pop
}

// An unfinished run of the same input is continued when the rule says so, with its own options.
StartOutcome RunSession::prepare_crawl() {
    if (continues_unfinished()) {
        if (!site_ || !driver_.resume || !driver_.resume(*run_, *site_))
            return {.refusal = StartRefusal::no_unfinished_run};
        return {.resumed = true};
    }
    if (!site_) // prepared without a check that passed
        return {.refusal = StartRefusal::unusable_input};
    if (driver_.prepare(*run_, *site_))
        return {};
    return {.refusal = run_->database_failed ? StartRefusal::database_failed
                                             : StartRefusal::unusable_input};
}

// The question is asked only when there is such a run.
bool RunSession::continues_unfinished() {
    if (request_.resume != ResumeRule::ask)
        return request_.resume == ResumeRule::required;
    // Evaluated left to right: each callback is tested before it is called, and without a driver
    // step or a question to ask the run starts anew.
    return site_ && driver_.has_unfinished && driver_.resume && request_.continue_unfinished &&
           driver_.has_unfinished(*run_, *site_) && request_.continue_unfinished();
}

bool RunSession::open_urls_out() {
    // A new stream drops the previous run's error state, and one left closed tells
    // urls_out_result() that no file was asked for.
    urls_out_ = std::ofstream();
    const RunOutputs& outputs = request_.outputs;
    if (outputs.urls_out.empty())
        return true;
    urls_out_.open(outputs.urls_out, std::ios::binary | std::ios::trunc);
    if (!urls_out_)
        return false;
    run_->page_crawled = url_line_writer(urls_out_, *run_, outputs.with_source);
    return true;
}

void RunSession::start() {
    // Reset before the thread exists; done afterwards, it could overwrite the true of a crawl that
    // ended quickly.
    thread_done_ = false;
    thread_ = std::thread([this] {
        driver_.run(*run_);
        thread_done_ = true;
    });
}

void RunSession::join() {
    if (thread_.joinable())
        thread_.join();
}

void RunSession::stop() {
    state_.stop_requested = 1;
}

void RunSession::stop_analysis() {
    state_.analysis_stop_requested = true;
    state_.waits.interrupt(); // the pauses between queries end now
}

void RunSession::close() {
    // Set before the waits are woken, so that code resuming from one finds it set; finish() later
    // reads it to report an interrupted run.
    state_.closing = true;
    state_.waits.interrupt();
    state_.stop_requested = 1;
}

// Counts from prepare(), so the preparation is included, and keeps growing after the run ends.
std::chrono::steady_clock::duration RunSession::elapsed() const {
    return std::chrono::steady_clock::now() - started_;
}

// The first problem found decides the outcome. Unwritten articles and failed queries come last, so
// the requested files are still written when either occurs; a bad urls-out file is reported even
// for a run that was closed.
RunResult RunSession::finish() {
    site_files_.clear();
    if (request_.end_at_unanswered_start && start_page_unanswered(*run_))
        return {.outcome = RunOutcome::start_page_unanswered};
    if (std::optional<RunResult> failed = urls_out_result())
        return *failed;
    if (state_.closing)
        return {.outcome = RunOutcome::interrupted};
    // A run whose database failed has no list to export and did not join the history: the files
    // would show an older run.
    if (run_->database_failed)
        return {.outcome = RunOutcome::database_failed};
    if (std::optional<RunResult> failed = files_result())
        return *failed;
    if (recorder_.articles_unwritten())
        return {.outcome = RunOutcome::articles_unwritten};
    const std::optional<run_event::QueryTotals>& totals = recorder_.query_totals();
    if (totals && totals->failed > 0)
        return {.outcome = RunOutcome::queries_failed};
    return {};
}

// Only its close tells whether every line was written.
std::optional<RunResult> RunSession::urls_out_result() {
    if (!urls_out_.is_open())
        return std::nullopt;
    urls_out_.close();
    // A stream keeps its error state, so this sees a write that failed during the crawl as well as
    // a failed flush on closing.
    if (urls_out_)
        return std::nullopt;
    return RunResult{RunOutcome::urls_out_unwritable, {{request_.outputs.urls_out}}};
}

namespace {
// The run that just finished is the history's last.
bool write_last_run_bundle(UrlStore& store, const std::filesystem::path& file) {
    const std::vector<HistoryRun> runs = store.history().runs();
    // back() needs a non-empty vector, so an empty history counts as a failed bundle.
    return !runs.empty() &&
           write_bundle(store.history().file(), runs.back().id, this_machine(), file).ok();
}
} // namespace

// The export of the list, then the changes, the report and the bundle from the history the run
// joined.
std::optional<RunResult> RunSession::files_result() {
    const RunOutputs& outputs = request_.outputs;
    if (!outputs.export_file.empty()) {
        const std::vector<TextList> problem_links =
            UrlStore(run_->database()).links().problem_links();
        const ExportOutcome exported =
            export_table(outputs.export_file, recorder_.list_titles(), recorder_.list_rows(),
                         &recorder_.list_file_columns(), &problem_links);
        // A failed export ends the work here, and the history and site files are not tried.
        if (std::optional<FileFailure> failure = failure_of(exported, outputs.export_file))
            return RunResult{RunOutcome::export_failed, {std::move(*failure)}};
    }
    if (outputs.changes_file.empty() && outputs.report_file.empty() && outputs.bundle_file.empty())
        return site_files_result();
    UrlStore store(run_->database());
    // Starts as a failure but is returned only when one is collected. Each of the three files is
    // tried whatever happened to the others: failed changes and a written bundle give one entry.
    RunResult result{.outcome = RunOutcome::history_files_failed};
    if (!outputs.changes_file.empty())
        if (auto failure = failure_of(export_changes(outputs.changes_file, read_last_runs(store)),
                                      outputs.changes_file))
            result.failures.push_back(std::move(*failure));
    if (!outputs.report_file.empty())
        if (auto failure =
                failure_of(write_report(outputs.report_file, store), outputs.report_file))
            result.failures.push_back(std::move(*failure));
    if (!outputs.bundle_file.empty() && !write_last_run_bundle(store, outputs.bundle_file))
        result.failures.push_back({outputs.bundle_file});
    // The site files are written only when no history file failed.
    if (result.failures.empty())
        return site_files_result();
    return result;
}

// The files for the engines' webmaster tools, from the pages the run diagnosed.
std::optional<RunResult> RunSession::site_files_result() {
    const RunOutputs& outputs = request_.outputs;
    if (outputs.dead_links_file.empty() && outputs.sitemap_file.empty())
        return std::nullopt;
    UrlStore store(run_->database());
    // Successes are kept as well, in site_files_; the loop below picks out the failures.
    if (!outputs.dead_links_file.empty())
        site_files_.push_back(
            {SiteFileKind::dead_links, outputs.dead_links_file, outputs.dead_links_soft,
             write_dead_links(store, outputs.dead_links_file, outputs.dead_links_soft)});
    if (!outputs.sitemap_file.empty())
        site_files_.push_back({SiteFileKind::sitemap, outputs.sitemap_file, false,
                               write_sitemap(store, outputs.sitemap_file, outputs.sitemap_base)});
    RunResult result{.outcome = RunOutcome::site_files_failed};
    for (const SiteFileResult& written : site_files_)
        if (auto failure = failure_of(written.outcome.written, written.file))
            result.failures.push_back(std::move(*failure));
    if (result.failures.empty())
        return std::nullopt;
    return result;
}

} // namespace sitecrawler
