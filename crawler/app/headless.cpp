#include "crawler/app/headless.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string_view>
#include <thread>

#include "common/net/http_profile.h"
#include "common/platform/data_dir.h"
#include "common/platform/instance_lock.h"
#include "common/platform/interrupt_watcher.h"
#include "common/platform/program_dir.h"
#include "common/platform/settings.h"
#include "common/text/charset.h"
#include "crawler/analysis/analysis_pass.h"
#include "crawler/app/console_view.h"
#include "crawler/app/headless_options.h"
#include "crawler/app/headless_settings.h"
#include "crawler/app/output_file_check.h"
#include "crawler/app/run_summary.h"
#include "crawler/app/start_input_check.h"
#include "crawler/app/update_message.h"
#include "crawler/crawl/crawl_driver.h"
#include "crawler/crawl/host.h"
#include "crawler/crawl/url_store.h"
#include "crawler/history/changes.h"
#include "crawler/history/report.h"
#include "crawler/results/export.h"
#include "updater/installed_copy.h"
#include "updater/start_recovery.h"
#include "updater/update_check.h"

namespace sitecrawler {

namespace {
constexpr int exit_failure = 1;
constexpr int exit_usage = 2;
constexpr int exit_queries_failed = 3; // the run completed, some results are missing
constexpr int exit_interrupted = 130;

// The first Ctrl-C is the stop press of the window: its stop hint, then the flag.
void on_interrupt(ConsoleView& view, RunContext& run, int presses) {
    if (presses == 1) {
        view.show_phase(RunPhase::stopping);
        run.state.stop_requested = 1;
    } else if (presses == 2) { // as the window does when it is closed during a run
        view.show_phase(RunPhase::closing);
        run.state.stop_requested = 1;
        run.state.closing = true;
        run.state.waits.interrupt();
    } else {
        std::_Exit(exit_interrupted);
    }
}

// An unattended run never ends itself for an update: it says that one is available and goes on.
// An installed copy is updated by the package manager, not by `update`.
void report_update(ConsoleView& view, const std::filesystem::path& data_dir) {
    const updater::UpdateCheck check =
        updater::check_for_update(data_dir, current_version(), program_file_name());
    if (!check.update_due)
        return;
    const Text how = updater::may_replace_program_files(program_directory())
                         ? "有新版本可用，请运行 update 更新。"_gbk
                         : "有新版本可用。"_gbk + updater::package_manager_update_text();
    view.inform(how + "\r\n" + update_due_message(check));
}

// A start page that gave no answer at all ends the run: an analysis of its one row would only
// query the search engine for nothing.
bool start_page_unanswered(const RunContext& run) {
    return !run.resumed && run.pages_answered == 0 && !run.state.closing;
}

void run_analysis(RunContext& run) {
    if (start_page_unanswered(run)) {
        run.state.crawl_busy = 0;
        return;
    }
    analysis_pass(run, run.store());
}

// The checks that need no request: the input, then every output file. The message, or empty.
Text command_line_error(const HeadlessOptions& options, const Text& start_url) {
    if (!options.resume)
        if (Text error = start_input_error(start_url); !error.empty())
            return error;
    for (const std::filesystem::path& file :
         {options.export_file, options.urls_out, options.changes_file, options.report_file})
        if (!file.empty())
            if (Text error = output_file_error(file); !error.empty())
                return error;
    return {};
}

// Runs the crawl thread to its end, Ctrl-C handed to the run meanwhile.
void run_crawl_thread(ConsoleView& view, RunContext& run) {
    InterruptWatcher watcher([&](int presses) { on_interrupt(view, run, presses); });
    view.show_phase(RunPhase::crawling);
    std::thread crawl([&run] { crawl_run(run); });
    crawl.join();
}

bool export_list(ConsoleView& view, const std::filesystem::path& file) {
    const FileColumns file_columns = view.list_file_columns();
    ExportOutcome outcome = export_table(file, view.list_titles(), view.list_rows(), &file_columns);
    if (!outcome.ok)
        view.print(outcome.message.empty() ? "导出失败："_gbk + utf8_to_gbk(file.string())
                                           : outcome.message);
    return outcome.ok;
}

// --changes and --report, from the history the finished run joined.
bool write_history_files(ConsoleView& view, const HeadlessOptions& options,
                         const std::filesystem::path& db) {
    UrlStore store(db);
    bool written = true;
    auto check = [&](const ExportOutcome& outcome, const std::filesystem::path& file) {
        if (!outcome.ok)
            view.print(outcome.message.empty() ? "导出失败："_gbk + utf8_to_gbk(file.string())
                                               : outcome.message);
        written = written && outcome.ok;
    };
    if (!options.changes_file.empty())
        check(export_changes(options.changes_file, read_last_runs(store)), options.changes_file);
    if (!options.report_file.empty())
        check(write_report(options.report_file, store), options.report_file);
    return written;
}

// A line of --urls-out for each fetched page; with its source, read on the crawl thread, which
// owns the run's store, between the page's fetch and the write of its links.
std::function<void(const Text&)> url_line_writer(std::ofstream& out, RunContext& run,
                                                 bool with_source) {
    if (!with_source)
        return [&out](const Text& url) { out << gbk_to_utf8(url) << '\n'; };
    return [&out, &run](const Text& url) {
        const std::optional<LinkSource> found = run.store().sources().source_of(url);
        out << gbk_to_utf8(url) << '\t' << gbk_to_utf8(found ? found->source : Text()) << '\n';
    };
}

void apply_crawl_flags(const HeadlessOptions& options, CrawlLimits& crawl) {
    if (options.connections)
        crawl.connections = *options.connections;
    if (options.max_pages)
        crawl.max_pages = *options.max_pages;
    if (options.robots)
        crawl.obey_robots_txt = true;
    if (options.sitemaps)
        crawl.use_sitemaps = true;
}

ConsoleDetail console_detail(const HeadlessOptions& options) {
    if (options.quiet)
        return ConsoleDetail::quiet;
    return options.verbose ? ConsoleDetail::verbose : ConsoleDetail::normal;
}

// The engine's queries that stayed failed, said after the summary; whether there were any.
bool report_failed_queries(ConsoleView& view, const RunContext& run) {
    const std::optional<run_event::QueryTotals> totals = view.query_totals();
    if (!totals || totals->failed == 0)
        return false;
    view.print(failed_queries_message(*totals, run.settings.search_results_page));
    return true;
}

int run_program(const HeadlessOptions& options) {
    ConsoleView view(stderr, stdout, console_detail(options));
    std::filesystem::path data_dir = data_directory();
    const InstanceLock lock(data_dir);
    if (!lock.held()) {
        view.print(lock.refusal());
        return exit_failure;
    }
    updater::recover_install_at_start(data_dir); // as update does, whichever starts first
    if (!has_database_file(data_dir)) {
        view.print("data.mdb数据库文件不存在，请联系作者获取！！！"_gbk);
        return exit_failure;
    }
    std::filesystem::path ini = settings_file(data_dir);
    HeadlessValues values = load_control_values(ini);
    apply_options(values, options);
    if (const Text error = command_line_error(options, values.start_url); !error.empty()) {
        view.print(error);
        return exit_usage;
    }
    http_configure_from_profile(ini);
    report_update(view, data_dir);

    RunState state;
    state.options.publish(values.options);
    RunContext run{.events = view,
                   .state = state,
                   .settings = load_run_settings(ini),
                   .program_dir = data_dir,
                   .user_answers_notices = false};
    apply_crawl_flags(options, run.settings.crawl);
    const bool queries_engine =
        (values.options.check_index || options.resume) && !options.crawl_only;
    if (const std::optional<SettingKey> key = bad_pattern(run.settings, queries_engine)) {
        view.print(bad_pattern_message(*key));
        return exit_usage;
    }
    if (options.resume && !prepare_resume(run, values.start_url)) {
        view.print(no_unfinished_run_message(values.start_url));
        return exit_usage;
    }
    if (!options.resume && !prepare_run(run, values.start_url)) {
        view.print(run.database_failed ? db_open_failed_text() : refused_input_message());
        return exit_failure;
    }
    std::ofstream urls_out;
    if (!options.urls_out.empty()) {
        urls_out.open(options.urls_out, std::ios::binary | std::ios::trunc);
        if (!urls_out) {
            view.print("无法写入文件："_gbk + utf8_to_gbk(options.urls_out.string()));
            return exit_failure;
        }
        run.page_crawled = url_line_writer(urls_out, run, options.with_source);
    }
    if (!options.crawl_only)
        run.analysis = run_analysis;

    const auto started = std::chrono::steady_clock::now();
    run_crawl_thread(view, run);
    if (start_page_unanswered(run)) {
        view.print(start_page_failed_message(url_with_scheme(run.input)));
        return exit_failure;
    }
    bool queries_failed = false;
    // A run whose database failed got no results to sum up.
    if (!options.crawl_only && !state.closing && !run.database_failed) {
        view.print(run_summary_line(view.list_rows(), state.options.current().check_index,
                                    run.articles_written,
                                    std::chrono::steady_clock::now() - started));
        queries_failed = report_failed_queries(view, run);
    }

    if (urls_out.is_open()) {
        urls_out.close();
        if (!urls_out) {
            view.print("无法写入文件："_gbk + utf8_to_gbk(options.urls_out.string()));
            return exit_failure;
        }
    }
    if (state.closing)
        return exit_interrupted;
    // A run whose database failed has no list to export and did not join the history: the files
    // would show an older run.
    if (run.database_failed)
        return exit_failure;
    if (!options.export_file.empty() && !export_list(view, options.export_file))
        return exit_failure;
    if (!write_history_files(view, options, data_dir / "data.mdb"))
        return exit_failure;
    if (view.articles_unwritten())
        return exit_failure;
    return queries_failed ? exit_queries_failed : 0;
}
} // namespace

bool wants_headless(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--") // what follows is the URL, whatever it looks like
            return false;
        if (arg == "--headless" || arg == "--crawl-only" || arg == "--help" || arg == "-h" ||
            arg == "--version" || arg == "-V")
            return true;
    }
    return false;
}

int run_headless(int argc, char** argv) {
    HeadlessOptions options;
    std::string error;
    if (!parse_headless_options(argc, argv, options, error)) {
        std::cerr << "sitecrawler: " << error << " (see --help)\n";
        return exit_usage;
    }
    if (options.help) {
        std::cout << headless_usage();
        return 0;
    }
    if (options.version) {
        std::cout << "sitecrawler " << gbk_to_utf8(current_version()) << '\n';
        return 0;
    }
    return run_program(options);
}

} // namespace sitecrawler
