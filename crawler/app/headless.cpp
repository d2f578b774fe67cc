#include "crawler/app/headless.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "common/net/http_profile.h"
#include "common/platform/data_dir.h"
#include "common/platform/file_names.h"
#include "common/platform/instance_lock.h"
#include "common/platform/interrupt_watcher.h"
#include "common/platform/program_dir.h"
#include "common/platform/settings.h"
#include "common/text/charset.h"
#include "crawler/app/bundle_messages.h"
#include "crawler/app/console_view.h"
#include "crawler/app/headless_options.h"
#include "crawler/app/headless_push.h"
#include "crawler/app/headless_settings.h"
#include "crawler/app/headless_watch.h"
#include "crawler/app/output_file_check.h"
#include "crawler/app/result_list/site_file_messages.h"
#include "crawler/app/run_summary.h"
#include "crawler/app/start_input_check.h"
#include "crawler/app/update_message.h"
#include "crawler/app/url_list_check.h"
#include "crawler/crawl/host.h"
#include "crawler/crawl/url_list.h"
#include "crawler/run/run_session.h"
#include "crawler/store/run_bundle.h"
#include "crawler/store/url_store.h"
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
void on_interrupt(ConsoleView& view, RunSession& session, int presses) {
    if (presses == 1) {
        view.show_phase(RunPhase::stopping);
        session.stop();
    } else if (presses == 2) { // as the window does when it is closed during a run
        view.show_phase(RunPhase::closing);
        session.close();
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

// The checks that need no request: the input, then every output file. The message, or empty.
Text command_line_error(const HeadlessOptions& options, const Text& start_url) {
    if (!options.resume)
        if (Text error = start_input_error(start_url); !error.empty())
            return error;
    for (const std::filesystem::path& file :
         {options.export_file, options.urls_out, options.changes_file, options.report_file,
          options.bundle_out, options.dead_links_file, options.sitemap_file, options.push_dry_run})
        if (!file.empty())
            if (Text error = output_file_error(file); !error.empty())
                return error;
    return {};
}

// Runs the crawl thread to its end, Ctrl-C handed to the run meanwhile.
void run_crawl_thread(ConsoleView& view, RunSession& session) {
    InterruptWatcher watcher([&](int presses) { on_interrupt(view, session, presses); });
    view.show_phase(RunPhase::crawling);
    session.start();
    session.join();
}

// The URLs of --list, each bad line named; nothing (and the message printed) when the file cannot
// be read or gives no URL.
std::optional<UrlList> read_list(ConsoleView& view, const std::filesystem::path& file) {
    std::optional<UrlList> list = read_url_list(file);
    if (!list) {
        view.print(unreadable_url_list_message(file));
        return std::nullopt;
    }
    for (const UrlListProblem& problem : list->problems)
        view.print(url_list_problem_message(problem));
    if (list->urls.empty()) {
        view.print(empty_url_list_message(file));
        return std::nullopt;
    }
    return list;
}

// A list's URL that gives no answer is one of its results, not the end of the run.
RunRequest run_request(const HeadlessOptions& options, const Text& input, TextList url_list) {
    const bool list_run = !url_list.empty();
    return RunRequest{
        .input = input,
        .url_list = std::move(url_list),
        .resume = options.resume ? ResumeRule::required : ResumeRule::start_over,
        .analyse = !options.crawl_only,
        .end_at_unanswered_start = !list_run,
        .user_answers_notices = false,
        .overrides = {.connections = options.connections,
                      .max_pages = options.max_pages,
                      .obey_robots_txt = options.robots,
                      .use_sitemaps = options.sitemaps},
        .outputs = {.urls_out = options.urls_out,
                    .with_source = options.with_source,
                    .export_file = options.export_file,
                    .changes_file = options.changes_file,
                    .report_file = options.report_file,
                    .bundle_file = options.bundle_out,
                    .dead_links_file = options.dead_links_file,
                    .dead_links_soft = options.dead_links_soft,
                    .sitemap_file = options.sitemap_file,
                    .sitemap_base = options.sitemap_base},
    };
}

// The message of a refused start, and the exit code.
int refuse_start(ConsoleView& view, const StartOutcome& outcome, const RunRequest& request) {
    switch (outcome.refusal) {
    case StartRefusal::bad_pattern:
        view.print(bad_pattern_message(*outcome.pattern));
        return exit_usage;
    case StartRefusal::bad_setting:
        view.print(bad_setting_message(*outcome.pattern));
        return exit_usage;
    case StartRefusal::no_unfinished_run:
        view.print(no_unfinished_run_message(request.input));
        return exit_usage;
    case StartRefusal::database_failed:
        view.print(db_open_failed_text());
        return exit_failure;
    case StartRefusal::urls_out_unwritable:
        view.print(unwritable_file_message(request.outputs.urls_out));
        return exit_failure;
    case StartRefusal::unusable_input:
    case StartRefusal::none:
        break;
    }
    view.print(refused_input_message());
    return exit_failure;
}

ConsoleDetail console_detail(const HeadlessOptions& options) {
    if (options.quiet)
        return ConsoleDetail::quiet;
    return options.verbose ? ConsoleDetail::verbose : ConsoleDetail::normal;
}

// The engine's queries that stayed failed, said after the summary.
void report_failed_queries(ConsoleView& view, const RunSession& session) {
    const std::optional<run_event::QueryTotals> totals = view.query_totals();
    if (totals && totals->failed > 0)
        view.print(
            failed_queries_message(*totals, session.run()->settings.engine.search_results_page));
}

// The summary of a run whose analysis went to its end. A run whose database failed got no
// results to sum up.
void report_summary(ConsoleView& view, RunSession& session, bool analysed) {
    if (!analysed || session.state().closing || session.run()->database_failed)
        return;
    view.print_summary(run_counts(view.list_rows(), session.state().options.current().check_index,
                                  session.run()->articles_written, session.elapsed()));
    report_failed_queries(view, session);
}

void report_file_failures(ConsoleView& view, const RunResult& result) {
    for (const FileFailure& failure : result.failures)
        if (result.outcome == RunOutcome::urls_out_unwritable)
            view.print(unwritable_file_message(failure.file));
        else
            view.print(failure.message.empty() ? "导出失败："_gbk + gbk_from_path(failure.file)
                                               : failure.message);
}

bool pushes(const HeadlessOptions& options) {
    return options.push || !options.push_dry_run.empty();
}

// The push reads the finished run's table: a run closed or failed has none.
bool analysis_finished(RunOutcome outcome) {
    return outcome != RunOutcome::interrupted && outcome != RunOutcome::database_failed &&
           outcome != RunOutcome::urls_out_unwritable;
}

int exit_code(RunOutcome outcome) {
    switch (outcome) {
    case RunOutcome::complete:
        return 0;
    case RunOutcome::queries_failed:
        return exit_queries_failed;
    case RunOutcome::interrupted:
        return exit_interrupted;
    default:
        return exit_failure;
    }
}

// --merge: each bundle said as it joins the history; 1 when one could not.
int merge_bundles(const std::vector<std::filesystem::path>& files) {
    ConsoleView view(stderr, stdout);
    const std::filesystem::path data_dir = data_directory();
    const InstanceLock lock(data_dir);
    if (!lock.held()) {
        view.print(lock.refusal());
        return exit_failure;
    }
    RunSession session(data_dir, view);
    if (!session.database_present()) {
        view.print(missing_database_message());
        return exit_failure;
    }
    UrlStore store(data_dir / "data.mdb");
    store.history().runs(); // opens the history, its tables made or brought up to date
    bool all_merged = true;
    for (const std::filesystem::path& file : files) {
        const BundleOutcome outcome = merge_bundle(store.history().file(), file);
        view.print(bundle_merge_message(file, outcome));
        all_merged = all_merged && outcome.ok();
    }
    return all_merged ? 0 : exit_failure;
}

int run_program(const HeadlessOptions& options) {
    ConsoleView view(stderr, stdout, console_detail(options),
                     options.json ? ListFormat::json_lines : ListFormat::tab_lines);
    std::filesystem::path data_dir = data_directory();
    const InstanceLock lock(data_dir);
    if (!lock.held()) {
        view.print(lock.refusal());
        return exit_failure;
    }
    updater::recover_install_at_start(data_dir); // as update does, whichever starts first
    RunSession session(data_dir, view);
    if (!session.database_present()) {
        view.print(missing_database_message());
        return exit_failure;
    }
    return run_in_session(view, session, options);
}
} // namespace

int run_in_session(ConsoleView& view, RunSession& session, const HeadlessOptions& options) {
    const std::filesystem::path& data_dir = session.program_dir();
    std::filesystem::path ini = settings_file(data_dir);
    HeadlessValues values = load_control_values(ini);
    apply_options(values, options);
    std::optional<UrlList> list;
    if (!options.list_file.empty()) {
        list = read_list(view, options.list_file);
        if (!list)
            return exit_usage;
        values.start_url = list->urls.front();
    }
    if (const Text error = command_line_error(options, values.start_url); !error.empty()) {
        view.print(error);
        return exit_usage;
    }
    if (const Text error = push_setup_error(options, ini); !error.empty()) {
        view.print(error);
        return exit_usage;
    }
    http_configure_from_profile(ini);
    report_update(view, data_dir);

    session.state().options.publish(values.options);
    const RunRequest request =
        run_request(options, values.start_url, list ? std::move(list->urls) : TextList());
    StartOutcome started = session.check(request);
    if (started.ok())
        started = session.prepare();
    if (!started.ok())
        return refuse_start(view, started, request);

    run_crawl_thread(view, session);
    const RunResult result = session.finish();
    if (result.outcome == RunOutcome::start_page_unanswered) {
        view.print(start_page_failed_message(url_with_scheme(session.run()->input)));
        return exit_failure;
    }
    report_summary(view, session, request.analyse);
    for (const SiteFileResult& written : session.site_files())
        if (written.outcome.written.ok) // a failure is said with the others below
            view.print(site_file_message(written));
    report_file_failures(view, result);
    if (pushes(options) && analysis_finished(result.outcome) &&
        !push_after_run(view, data_dir, options))
        return exit_failure;
    return exit_code(result.outcome);
}

bool wants_headless(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--") // what follows is the URL, whatever it looks like
            return false;
        if (arg == "--headless" || arg == "--crawl-only" || arg == "--merge" || arg == "--help" ||
            arg == "-h" || arg == "--version" || arg == "-V" || arg == "--watch")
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
    if (!options.merge_files.empty())
        return merge_bundles(options.merge_files);
    if (options.watch)
        return run_watch(options);
    return run_program(options);
}

} // namespace sitecrawler
