/*
 * Runs the scheduled sites in rounds until it is told to stop. run_watch loops over
 * Watch::run_round, which reads the site list, takes the folder's lock, runs what is due through
 * run_site and works out the next due time; run_watch then sleeps. A run goes through a real
 * command line: watch_run_arguments builds it and parse_headless_options reads it back, so its
 * options pass the same checks. Between rounds a Watch keeps the time of each site's last try and
 * the problems already printed.
 */
#include "crawler/app/headless_watch.h"

#include <algorithm>
#include <ctime>

#include "common/platform/data_dir.h"
#include "common/platform/file_names.h"
#include "common/platform/instance_lock.h"
#include "common/platform/interrupt_watcher.h"
#include "common/text/charset.h"
#include "crawler/app/alert_text.h"
#include "crawler/app/console_view.h"
#include "crawler/app/headless.h"
#include "crawler/app/headless_options.h"
#include "crawler/run/run_session.h"
#include "crawler/store/run_bundle.h"
#include "crawler/watch/alert_webhook.h"
#include "crawler/watch/run_alert.h"
#include "updater/start_recovery.h"

namespace sitecrawler {

namespace {
// 1: the folder is locked or has no database. 2: the site list cannot be read, or a site's command
// line is refused. 130 is the shell's 128 plus 2 for SIGINT.
constexpr int exit_failure = 1;
constexpr int exit_usage = 2;
constexpr int exit_interrupted = 130;
// The longest sleep between two rounds: an edited sites.ini is read again within this.
constexpr std::chrono::minutes longest_sleep{10};

Text joined_arguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments)
        line += (line.empty() ? "" : " ") + argument;
    return utf8_to_gbk(line);
}

// Below 0x21 lie the control characters and the space; the cast keeps UTF-8 bytes of 0x80 and up
// from turning negative where char is signed and being rejected as well.
bool is_web_address(const std::string& url) {
    return (starts_without_case(url, "http://") || starts_without_case(url, "https://")) &&
           std::none_of(url.begin(), url.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x21; });
}

// A name of sites.ini or of the machine as a part of a file name: no folder, no hidden file.
std::string file_name_part(const std::string& name) {
    // "a/b" gives "a_b", ".x" gives "_.x" and an empty name gives "_".
    std::string part;
    for (const char c : name)
        part += (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) ? '_' : c;
    if (part.empty() || part.front() == '.')
        part.insert(part.begin(), '_');
    return part;
}

// A site due in 3 minutes gives 3 minutes, one due in 2 hours gives 10, and one already overdue
// gives 1 second, so the loop does not spin. The upper bound also keeps the count, at most 600000
// ms, within the int that wait_ms is given.
std::chrono::milliseconds sleep_time(const WatchRoundResult& round, WatchTime now) {
    const auto until =
        round.next_due
            ? std::chrono::duration_cast<std::chrono::milliseconds>(*round.next_due - now)
            : longest_sleep;
    return std::clamp<std::chrono::milliseconds>(until, std::chrono::seconds(1), longest_sleep);
}
} // namespace

std::vector<std::string> watch_run_arguments(const ScheduledSite& scheduled, bool quiet,
                                             const std::filesystem::path& bundle) {
    const WatchedSite& site = scheduled.site;
    std::vector<std::string> arguments = {"sitecrawler", "--headless"};
    if (quiet)
        arguments.push_back("--quiet");
    if (scheduled.unfinished) {
        arguments.push_back("--resume"); // with the options it was started with
    } else {
        arguments.push_back("--fresh"); // the site's boxes, not the window's
        for (const std::string& check : site.checks)
            arguments.push_back("--" + check);
        if (site.min_words)
            arguments.push_back("--min-words=" + std::to_string(*site.min_words));
    }
    if (!bundle.empty())
        arguments.insert(arguments.end(), {"--bundle-out", bundle.string()});
    arguments.push_back("--");
    arguments.push_back(gbk_to_utf8(site.input));
    return arguments;
}

// Returns nothing only when the file cannot be read; problems within a readable list are printed
// and its sites are still returned.
std::optional<std::vector<WatchedSite>> Watch::read_sites() {
    const std::filesystem::path file = sites_file(data_dir_);
    const SitesList list = read_sites_file(file);
    TextList problems;
    if (!list.readable)
        problems.push_back("无法读取网站列表："_gbk + gbk_from_path(file));
    for (const SitesProblem& problem : list.problems)
        problems.push_back(sites_problem_message(problem));
    if (problems != problems_said_) // each problem once, not every round
        for (const Text& problem : problems)
            view_.print(problem);
    problems_said_ = std::move(problems);
    if (!list.readable)
        return std::nullopt;
    return list.sites;
}

WatchRoundResult Watch::run_round(WatchTime now) {
    WatchRoundResult round;
    const std::optional<std::vector<WatchedSite>> sites = read_sites();
    if (!sites) {
        round.exit_status = exit_usage;
        return round;
    }
    const InstanceLock lock(data_dir_);
    if (!lock.held()) {
        view_.print(lock.refusal());
        round.exit_status = exit_failure;
        round.next_due = now + longest_sleep;
        return round;
    }
    RunSession session(data_dir_, view_);
    if (!session.database_present()) {
        view_.print(missing_database_message());
        round.exit_status = exit_failure;
        return round;
    }
    // Due times are judged by the round's starting time: a site that falls due during a long run
    // waits for the next round, which sleep_time lets start after a second.
    for (const ScheduledSite& site : schedule_sites(data_dir_, *sites, now, tries_)) {
        if (!is_due(site.due, now))
            continue;
        // Noted before the run, so a run that fails counts as a try too when the schedule is
        // worked out again below.
        tries_[site.site.name] = now;
        ++round.runs;
        // A later success does not clear an earlier failure: statuses 1 then 0 leave the round at
        // 1.
        if (const int status = run_site(session, site, now, round.stopped); status != 0)
            round.exit_status = status;
        if (round.stopped)
            return round;
    }
    round.next_due = next_due(schedule_sites(data_dir_, *sites, now, tries_));
    return round;
}

// The site's headless run, then its alert; a Ctrl-C during it ends the watch after it.
int Watch::run_site(RunSession& session, const ScheduledSite& site, WatchTime now, bool& stopped) {
    const std::vector<std::string> arguments =
        watch_run_arguments(site, quiet_, bundle_file(site, now));
    view_.inform("网站 "_gbk + site.site.name + "："_gbk + joined_arguments(arguments));
    // The pointers lead into the strings of arguments, which must stay unchanged until the parse
    // is done.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    HeadlessOptions options;
    std::string error;
    if (!parse_headless_options(static_cast<int>(argv.size()), argv.data(), options, error)) {
        view_.print(utf8_to_gbk(error));
        return exit_usage;
    }
    // Read before the run, so that alert_after_run is given the end of the history as it stood
    // without this run.
    const long long history_before = last_history_id(data_dir_);
    const int status = run_in_session(view_, session, options);
    stopped = session.state().stop_requested != 0;
    // Only status 130 skips the alert; a run that ended with another failure still goes through
    // send_alert.
    if (status != exit_interrupted && send_alert(site, history_before))
        stopped = true;
    return status;
}

std::filesystem::path Watch::bundle_file(const ScheduledSite& site, WatchTime now) const {
    const std::string folder =
        gbk_to_utf8(read_setting(settings_file(data_dir_), watch_setting::bundle_folder));
    if (folder.empty())
        return {};
    // Local time of the round's start, as in 20240131-090500: the runs of one round carry the same
    // stamp, and only the site's part tells them apart.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::filesystem::path(folder) /
           (file_name_part(this_machine()) + "-" + file_name_part(gbk_to_utf8(site.site.name)) +
            "-" + stamp + ".bundle");
}

// A webhook that cannot be reached is said, and the run stays as it ended.
bool Watch::send_alert(const ScheduledSite& site, long long history_before) {
    const std::optional<SiteAlert> alert =
        alert_after_run(data_dir_, site.site_host, history_before);
    if (!alert || !alert->any())
        return false;
    view_.print(alert_summary(site.site.name, *alert));
    const std::filesystem::path ini = settings_file(data_dir_);
    const std::string url = gbk_to_utf8(read_setting(ini, watch_setting::alert_webhook_url));
    if (url.empty())
        return false;
    if (!is_web_address(url)) {
        view_.print("alert_webhook_url 不是http或https网址："_gbk + utf8_to_gbk(url));
        return false;
    }
    InterruptibleWait wait;
    // Declared after wait, which its callback refers to, so that it is destroyed first.
    InterruptWatcher watcher([&wait](int) { wait.interrupt(); }, true);
    const WebhookOutcome sent = post_alert(
        url, alert_json(*alert), read_setting(ini, watch_setting::alert_retry_wait), wait);
    if (!sent.delivered)
        view_.print("告警发送失败（"_gbk + std::to_string(sent.tries) + "次，最后状态 "_gbk +
                    std::to_string(sent.last_status) + "）："_gbk + utf8_to_gbk(url));
    return wait.interrupted();
}

int run_watch(const HeadlessOptions& options) {
    ConsoleView view(stderr, stdout, options.quiet ? ConsoleDetail::quiet : ConsoleDetail::normal);
    const std::filesystem::path data_dir = data_directory();
    {
        // Let go at the end of this block, because run_round takes the lock itself. When the lock
        // is not held the recovery is skipped, and the round reports the refusal if that lasts.
        const InstanceLock lock(data_dir);
        if (lock.held())
            updater::recover_install_at_start(data_dir); // as every start does
    }
    Watch watch(view, data_dir, options.quiet);
    std::optional<WatchTime> said_due;
    for (;;) {
        const WatchRoundResult round = watch.run_round(std::chrono::system_clock::now());
        if (options.once || round.stopped)
            return round.exit_status;
        // Ctrl-C and SIGTERM are taken before the next due time is said: from then on they end
        // the sleep, and with it the watch.
        InterruptibleWait sleep;
        const InterruptWatcher watcher([&sleep](int) { sleep.interrupt(); }, true);
        // A distant due time comes up again each time the sleep runs out after 10 minutes; it is
        // said only when it changes.
        if (round.next_due && round.next_due != said_due)
            view.inform("下次采集："_gbk + run_time_text(*round.next_due));
        said_due = round.next_due;
        const auto time = sleep_time(round, std::chrono::system_clock::now());
        if (!sleep.wait_ms(static_cast<int>(time.count())))
            return 0; // stopped while nothing ran
    }
}

} // namespace sitecrawler
