// The rounds of the watch on a data folder, by a clock the test sets: which sites run when, an
// unfinished run continued, the alert posted to a loopback listener and its failure, and the
// watch's own command line; then `--watch --once` of the real program.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

#include "common/platform/instance_lock.h"
#include "common/text/charset.h"
#include "crawler/app/console_view.h"
#include "crawler/app/headless_options.h"
#include "crawler/app/headless_watch.h"
#include "crawler/store/run_bundle.h"
#include "crawler/store/url_store.h"
#include "tests/servers/program_run.h"
#include "tests/servers/site_server.h"
#include "tests/servers/test_server.h"
#include "tests/support/files.h"
#include "tests/support/program_folder.h"
#include "tests/support/test_database.h"

using namespace sitecrawler;
using namespace std::chrono_literals;

namespace {
// What a console stream received.
class CapturedStream {
public:
    // A file from tmpfile is removed by the system once closed, so nothing is left to clean up.
    CapturedStream() : file_(std::tmpfile()) {}
    ~CapturedStream() { std::fclose(file_); }
    // A copy would hold the same FILE pointer and close it a second time.
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;
    std::FILE* get() { return file_; }
    // Gives everything written so far, from the start, however often it is called. The loop reads
    // to the end of the file, which leaves the position where the next write must append and is
    // what lets output follow input on one stream without a seek.
    std::string text() {
        std::fflush(file_);
        std::rewind(file_);
        std::string all;
        char buffer[4096];
        while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, file_))
            all.append(buffer, read);
        return all;
    }

private:
    std::FILE* file_;
};

// Members are built in the order they stand: the streams before the view that writes to them, the
// folder and the view before the watch that is given both. Reordering them would hand over objects
// not yet built.
class WatchRound : public testing::Test {
protected:
    ProgramFolder folder;
    CapturedStream log;
    CapturedStream list;
    ConsoleView view{log.get(), list.get(), ConsoleDetail::quiet};
    // Built before SetUp or a test body writes set.ini and sites.ini, so the tests rely on
    // run_round taking up the files as they are when it is called.
    Watch watch{view, folder.dir(), true};
    // Rounds are given as offsets from this one instant, so a day of watching passes without
    // waiting.
    const WatchTime start = std::chrono::system_clock::now();

    void SetUp() override { write_settings(""); }
    // Replaces the whole file, keeping the zero retry waits that make failing requests quick. The
    // added text falls under [settings] and brings its own line ends; what an earlier call added
    // is gone.
    void write_settings(const std::string& more) {
        write_whole_file(folder.dir() / "set.ini",
                         "[settings]\nlink_retry_wait_ms=0-0\nalert_retry_wait_ms=0-0\n" + more);
    }
    void write_sites(const std::string& text) {
        write_whole_file(folder.dir() / "sites.ini", text);
    }
    // Opens the store anew on each call, so the runs come from the database and not from anything
    // the watch holds in memory.
    std::vector<HistoryRun> history() { return UrlStore(folder.database()).history().runs(); }
    std::size_t runs_of(const std::string& site_host) {
        return runs_of_site(history(), site_host).size();
    }
};

// The test servers share one address, so the port is what tells their sites apart in the history.
std::string host_of(const SiteServer& site) {
    return "127.0.0.1:" + std::to_string(site.port());
}

TEST_F(WatchRound, TwoSitesRunEachWhenItIsDue) {
    SiteServer hourly{{{"/", "hourly"}}};
    SiteServer daily{{{"/", "daily"}}};
    write_sites("[hourly]\ninput = " + hourly.base() + "\ncheck = status\nevery = 1\n" +
                "[daily]\ninput = " + daily.base() + "\nevery = 24\n[bad]\nevery = x\n");
    // Each entry is the round's time and the total runs expected afterwards, hourly then daily. At
    // 25 hours the hourly site has missed many periods but goes from 2 to 3: missed runs are not
    // made up. The broken [bad] section doesn't change the exit status.
    const std::pair<WatchTime, std::pair<std::size_t, std::size_t>> rounds[] = {
        {start, {1, 1}},         // neither has run
        {start + 30min, {1, 1}}, // neither is due
        {start + 2h, {2, 1}},    // the hourly one is
        {start + 25h, {3, 2}},   // both are
    };
    for (const auto& [now, runs] : rounds) {
        const WatchRoundResult round = watch.run_round(now);
        EXPECT_EQ(round.exit_status, 0) << log.text();
        EXPECT_FALSE(round.stopped);
        EXPECT_EQ(runs_of(host_of(hourly)), runs.first);
        EXPECT_EQ(runs_of(host_of(daily)), runs.second);
    }
    // The same instant again: both sites have just run, so nothing is due. The next is the hourly
    // site at about 26 hours, ahead of the daily one at 49; the minute either side leaves room for
    // the exact start recorded.
    const WatchRoundResult first_after = watch.run_round(start + 25h);
    EXPECT_EQ(first_after.runs, 0);
    ASSERT_TRUE(first_after.next_due);
    EXPECT_GT(*first_after.next_due, start + 25h + 59min);
    EXPECT_LT(*first_after.next_due, start + 26h + 1min);
    // The hourly site ran with its own boxes: the status was asked.
    EXPECT_TRUE(runs_of_site(history(), host_of(hourly)).back().options.check_status);
    EXPECT_FALSE(runs_of_site(history(), host_of(daily)).back().options.check_status);
    // Its bad line is said once, not every round.
    EXPECT_EQ(occurrences(log.text(), "sites.ini第9行：every 的值无效：x"), 1u) << log.text();
}

// With bundle_folder, each watched run leaves its bundle there for a gathering folder to merge.
TEST_F(WatchRound, EachRunLeavesItsBundleInTheBundleFolder) {
    SiteServer site{{{"/", "a page"}}};
    const std::filesystem::path bundles = folder.dir() / "bundles";
    // The folder must exist before the round, and the settings naming it replace those SetUp
    // wrote.
    std::filesystem::create_directory(bundles);
    write_settings("bundle_folder=" + bundles.string() + "\n");
    write_sites("[shop]\ninput = " + site.base() + "\n");
    ASSERT_EQ(watch.run_round(start).exit_status, 0) << log.text();
    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::directory_iterator(bundles))
        written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u);
    const std::string name = written.front().filename().string();
    // The name starts with the machine and the site's section name, which keeps bundles of several
    // machines and sites apart in one folder. What stands between that and the ending is not
    // checked.
    EXPECT_TRUE(name.starts_with(this_machine() + "-shop-")) << name;
    EXPECT_TRUE(name.ends_with(".bundle")) << name;
    // A second, empty data folder plays the gathering side; one added run shows that the bundle
    // carries the run by itself.
    ProgramFolder gatherer;
    create_database(gatherer.database());
    UrlStore(gatherer.database()).history().runs(); // its history made
    EXPECT_EQ(merge_bundle(gatherer.dir() / "history.mdb", written.front()).added, 1);
}

// data.mdb holds an unfinished run of the second site: it runs first and is continued (its start
// time and options are the recorded ones), not started over.
TEST_F(WatchRound, AnUnfinishedRunOfASiteIsContinued) {
    SiteServer first{{{"/", "first"}}};
    SiteServer second{{{"/", R"(<a href="/a.html">a</a>)"}, {"/a.html", "a"}}};
    // The second site has no check key here, so a run started from this file would not ask the
    // status.
    write_sites("[first]\ninput = " + first.base() + "/\n[second]\ninput = " + second.base() +
                "/\n");
    // The journal entry is written through a temporary store, gone at the end of the statement and
    // so before the round opens the database. Its input is the same text as in sites.ini, and its
    // page in hand is the front page, which leads on to /a.html.
    UrlStore(folder.database())
        .journal()
        .record_run({.input = second.base() + "/",
                     .site_host = host_of(second),
                     .options = {.check_status = true},
                     .started = "2026-12-01 08:00:00",
                     .page_in_hand = second.base() + "/"});
    const WatchRoundResult round = watch.run_round(start);
    EXPECT_EQ(round.exit_status, 0) << log.text();
    // The continued run counts as one of the two. It comes first in the history although its site
    // is listed second.
    EXPECT_EQ(round.runs, 2);
    const std::vector<HistoryRun> runs = history();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].site_host, host_of(second));
    EXPECT_EQ(runs[0].started, "2026-12-01 08:00:00");
    // Only the recorded options can have set this, as the site's own section asks for no check.
    EXPECT_TRUE(runs[0].options.check_status);
    EXPECT_EQ(runs[1].site_host, host_of(first));
}

// A site whose /b.html breaks and whose /a.html starts to say noindex between two runs.
class WatchAlert : public WatchRound {
protected:
    TestServer site;
    TestServer listener;
    // Read by handlers on the server's threads while the test's thread sets it, hence atomic, as
    // is the listener's status.
    std::atomic<bool> changed{false};
    std::atomic<int> listener_status{204};

    // Does without the base SetUp, since write_settings below writes the full file, zero waits
    // included. Handlers are registered before the servers start.
    void SetUp() override {
        site.http().Get("/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"(<a href="/a.html">a</a> <a href="/b.html">b</a>)", "text/html");
        });
        site.http().Get("/a.html", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(changed ? R"(<meta name="robots" content="noindex">a)" : "a",
                                 "text/html");
        });
        site.http().Get("/b.html", [this](const httplib::Request&, httplib::Response& response) {
            response.status = changed ? 404 : 200;
            response.set_content("b", "text/html");
        });
        listener.http().Post("/hook", [this](const httplib::Request&, httplib::Response& response) {
            response.status = listener_status;
        });
        site.start();
        listener.start();
        write_settings("alert_webhook_url=" + listener.url("/hook") + "\n");
        // The status check is needed for /b.html to show its 404, and the period of one hour makes
        // the site due again at the second round, two hours on.
        write_sites("[shop]\ninput = " + site.url("/") + "\ncheck = status\nevery = 1\n");
    }

    // The ASSERTs here leave only this helper, not the test that called it, so callers check the
    // history or the requests themselves before relying on two runs.
    void run_twice() {
        ASSERT_EQ(watch.run_round(start).exit_status, 0) << log.text();
        EXPECT_EQ(listener.request_count(), 0u); // nothing to compare with yet
        changed = true;
        ASSERT_EQ(watch.run_round(start + 2h).exit_status, 0) << log.text();
    }
};

TEST_F(WatchAlert, TheChangesThatMatterArePostedAfterTheRun) {
    run_twice();
    const std::vector<HistoryRun> runs = history();
    ASSERT_EQ(runs.size(), 2u);
    // The run times differ from one test run to the next, so the expected document takes them from
    // the history.
    const auto times = [](const HistoryRun& run) {
        return R"({"started":")" + run.started + R"(","finished":")" + run.finished + R"("})";
    };
    ASSERT_EQ(listener.request_count(), 1u);
    const RecordedRequest request = listener.last_request();
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // /b.html went from 200 to 404 and /a.html gained noindex; the front page did not change and
    // is in no group. The index was not checked, and both index groups are empty.
    EXPECT_EQ(request.body,
              R"({"site":"127.0.0.1:)" + std::to_string(site.port()) + R"(","previous_run":)" +
                  times(runs[0]) + R"(,"run":)" + times(runs[1]) +
                  R"(,"counts":{"newly_not_indexed":0,"no_longer_indexed":0,"new_error_status":1,)"
                  R"("new_noindex":1},"urls":{"newly_not_indexed":[],"no_longer_indexed":[],)"
                  R"("new_error_status":[")" +
                  site.url("/b.html") + R"("],"new_noindex":[")" + site.url("/a.html") + R"("]}})");
    EXPECT_NE(
        log.text().find("网站 shop 的变化：新网址未收录 0，不再收录 0，新4xx/5xx 1，新noindex 1"),
        std::string::npos)
        << log.text();
}

TEST_F(WatchAlert, AWebhookThatFailsIsSaidAndTheRunStaysComplete) {
    // Only the second run has something to post, so the 4 requests are its first try and three
    // retries. run_twice still expects exit status 0 from that round.
    listener_status = 503;
    run_twice();
    EXPECT_EQ(listener.request_count(), 4u);
    EXPECT_NE(log.text().find("告警发送失败（4次，最后状态 503）：" + listener.url("/hook")),
              std::string::npos)
        << log.text();
    EXPECT_EQ(history().size(), 2u);
}

TEST(WatchOptions, TheWatchTakesOnlyOnceAndQuiet) {
    // An empty message means the arguments are accepted; otherwise it is the exact error text.
    const std::pair<std::vector<const char*>, std::string> cases[] = {
        {{"--watch"}, ""},
        {{"--watch", "--once", "-q"}, ""},
        {{"--once"}, "--once wants --watch"},
        {{"--watch", "a.test"}, "--watch takes no URL and no option but --once and --quiet"},
        {{"--watch", "--index"}, "--watch takes no URL and no option but --once and --quiet"},
    };
    for (const auto& [args, message] : cases) {
        // The parser takes argv as main gets it: the program's name first and pointers to
        // non-const char, hence the casts.
        std::vector<char*> argv = {const_cast<char*>("sitecrawler")};
        for (const char* arg : args)
            argv.push_back(const_cast<char*>(arg));
        HeadlessOptions options;
        std::string error;
        EXPECT_EQ(
            parse_headless_options(static_cast<int>(argv.size()), argv.data(), options, error),
            message.empty())
            << args.back();
        EXPECT_EQ(error, message);
    }
}

TEST(WatchOptions, ASiteRunsAsTheHeadlessCommandLineOfItsBoxes) {
    // The input starts with a dash on purpose: without the -- before it, it would read as an
    // option.
    ScheduledSite site{
        .site = {
            .name = "a", .input = "-a.test", .checks = {"index", "collect-all"}, .min_words = 300}};
    // Each check becomes an option of the same name, and --fresh begins a new run.
    EXPECT_EQ(watch_run_arguments(site, false),
              (std::vector<std::string>{"sitecrawler", "--headless", "--fresh", "--index",
                                        "--collect-all", "--min-words=300", "--", "-a.test"}));
    // For an unfinished run --resume takes the place of --fresh, and the checks and the word
    // minimum are left out, as the run goes on with its recorded options.
    site.unfinished = true;
    EXPECT_EQ(watch_run_arguments(site, true),
              (std::vector<std::string>{"sitecrawler", "--headless", "--quiet", "--resume", "--",
                                        "-a.test"}));
}

// The program by the system's clock: the first --once runs the site, the second finds it not due.
TEST(WatchProgram, OnceRunsWhatIsDueAndEnds) {
    ProgramFolder folder;
    SiteServer site{{{"/", "page"}}};
    const std::filesystem::path program = folder.dir() / "sitecrawler";
    std::filesystem::copy_file(SITECRAWLER_PROGRAM, program);
    write_whole_file(folder.dir() / "set.ini", "[settings]\nlink_retry_wait_ms=0-0\n");
    // No period is given, so the default of 24 hours applies and the second start, moments later,
    // finds nothing due.
    write_whole_file(folder.dir() / "sites.ini", "[a]\ninput = " + site.base() + "\n");
    const ProgramOutcome first = run_program(program, {"--watch", "--once"}, folder.dir(), 30);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(
        first.err.find("sitecrawler: 网站 a：sitecrawler --headless --fresh -- " + site.base()),
        std::string::npos)
        << first.err;
    // Taken between the two starts: an equal count after the second shows that it sent the site no
    // request at all.
    const std::size_t requests = site.requested().size();
    const ProgramOutcome second = run_program(program, {"--watch", "--once"}, folder.dir(), 30);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(site.requested().size(), requests);
    EXPECT_EQ(UrlStore(folder.database()).history().runs().size(), 1u);
}
} // namespace

namespace {
// The watch without --once: between rounds the folder is not locked, and SIGTERM (a service
// stopped) ends the sleep and the watch.
TEST(WatchProgram, TheSleepBetweenRoundsLeavesTheFolderFreeAndEndsAtSigterm) {
    ProgramFolder folder;
    SiteServer site{{{"/", "page"}}};
    const std::filesystem::path program = folder.dir() / "sitecrawler";
    std::filesystem::copy_file(SITECRAWLER_PROGRAM, program);
    write_whole_file(folder.dir() / "set.ini", "[settings]\nlink_retry_wait_ms=0-0\n");
    // With a period of one hour the program has a long sleep ahead after its first round, which is
    // the state this test needs.
    write_whole_file(folder.dir() / "sites.ini", "[a]\ninput = " + site.base() + "\nevery = 1\n");
    const pid_t pid = spawn_program(program, {"--watch"}, folder.dir());
    ASSERT_GT(pid, 0);
    bool sleeping = false; // bounded: the round takes well under a second
    // Looks for the line announcing the next run every 10 ms, at most 1000 times, so a program
    // that never gets there costs about ten seconds.
    for (int i = 0; i < 1000 && !sleeping; ++i) {
        sleeping = read_whole_file(folder.dir() / "err.txt").find("sitecrawler: 下次采集：") !=
                   std::string::npos;
        if (!sleeping)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An EXPECT and not an ASSERT: leaving the test here would skip the kill below and leave the
    // program running.
    EXPECT_TRUE(sleeping);
    // The lock is a temporary, let go at the end of this line, so the test does not keep the
    // folder from the program.
    EXPECT_TRUE(InstanceLock(folder.dir()).held());
    kill(pid, SIGTERM);
    const ProgramOutcome outcome = finish_program(pid, folder.dir(), 30);
    // Status 0 means the program caught the signal and ended by itself; the one run in the history
    // is that of the round before the sleep.
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(UrlStore(folder.database()).history().runs().size(), 1u);
}
} // namespace
