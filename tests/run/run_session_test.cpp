// The run session on a crawl that the test scripts: the site of the input, the refusals of a
// start, the outcome of a run's end, and one session taking run after run with one close rule.
#include <atomic>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "common/platform/settings.h"
#include "crawler/crawl/run_settings.h"
#include "crawler/run/run_session.h"
#include "tests/support/fake_run_events.h"
#include "tests/support/program_folder.h"

using namespace sitecrawler;

namespace {
// An empty site means that the input gives no usable host.
struct SiteCase {
    Text input;
    std::optional<RunSite> site;
};

// A missing scheme becomes http and the host is lowercased. Port 8080 stays in the start URL and
// the site, but not in the host or the article folder; 443 is the default of https and disappears.
TEST(RunSiteTest, TheInputIsReadOnceIntoItsSite) {
    const ProgramFolder program;
    const std::filesystem::path articles = program.dir() / "articles";
    for (const SiteCase& c :
         {SiteCase{"Example.COM:8080/news/", RunSite{"http://example.com:8080/news/", "example.com",
                                                     "example.com:8080", articles / "example.com"}},
          SiteCase{"https://A.test:443",
                   RunSite{"https://a.test/", "a.test", "a.test", articles / "a.test"}},
          SiteCase{"..", std::nullopt}, SiteCase{"", std::nullopt}}) {
        const std::optional<RunSite> site = run_site(program.dir(), c.input);
        // Must stop the test on a mismatch, since the lines below dereference both optionals.
        ASSERT_EQ(site.has_value(), c.site.has_value()) << c.input;
        if (!site)
            continue;
        EXPECT_EQ(site->start_url, c.site->start_url);
        EXPECT_EQ(site->host, c.site->host);
        EXPECT_EQ(site->site, c.site->site);
        EXPECT_EQ(site->article_dir, c.site->article_dir);
    }
}

// A crawl whose body the test gives; it prepares every usable site unless the database fails,
// and finds no unfinished run.
struct ScriptedCrawl {
    bool database_fails = false;
    int prepared = 0;
    // One answered page is what makes a run count as complete; with none, a run told to end at a
    // silent start page does so.
    std::function<void(RunContext&)> body = [](RunContext& run) { run.pages_answered = 1; };

    // The callbacks keep a pointer to this object, so it must outlive the session and stay where
    // it is. In return a test can change body or database_fails after the session is built, and
    // the next call sees it.
    CrawlDriver driver() {
        return CrawlDriver{
            .site_of = run_site,
            .prepare =
                [this](RunContext& run, const RunSite& site) {
                    run.input = site.start_url;
                    run.database_failed = database_fails;
                    // Counts successful preparations, so that a test can tell how many runs really
                    // got this far.
                    prepared += database_fails ? 0 : 1;
                    return !database_fails;
                },
            .has_unfinished = [](RunContext&, const RunSite&) { return false; },
            .resume = [](RunContext&, const RunSite&) { return false; },
            .run = [this](RunContext& run) { body(run); },
        };
    }
};

// The session is declared last because it is built from the other three, and so it is destroyed
// first: a run still going is closed and waited for while the view and the crawl exist.
struct Fixture {
    ProgramFolder program;
    FakeRunEvents view;
    ScriptedCrawl crawl;
    RunSession session{program.dir(), view, crawl.driver()};

    // The two steps of a start: prepare() is reached just when check() accepts the request, so the
    // refusal returned is that of the first step that fails.
    StartOutcome start(RunRequest request) {
        StartOutcome outcome = session.check(std::move(request));
        return outcome.ok() ? session.prepare() : outcome;
    }
    RunResult run(RunRequest request) {
        // EXPECT, not ASSERT: a fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(start(std::move(request)).ok());
        session.start();
        session.join();
        return session.finish();
    }
};

// The two flags stand for causes that lie outside the request: a setting on disk and a failing
// database.
struct RefusalCase {
    const char* name;
    RunRequest request;
    StartRefusal refusal;
    bool bad_include_pattern = false;
    bool database_fails = false;
};

TEST(RunSessionTest, AStartIsRefusedWithItsReason) {
    // The same input ".." has two reasons: by itself it is unusable, but when a resume is required
    // the answer is that there is no run to continue. For a.test the required resume fails because
    // the driver reports no unfinished run.
    const std::vector<RefusalCase> cases{
        {"no usable host", {.input = ".."}, StartRefusal::unusable_input},
        {"no run of it to continue",
         {.input = "..", .resume = ResumeRule::required},
         StartRefusal::no_unfinished_run},
        {"none unfinished",
         {.input = "a.test", .resume = ResumeRule::required},
         StartRefusal::no_unfinished_run},
        {"pattern", {.input = "a.test"}, StartRefusal::bad_pattern, true},
        {"database", {.input = "a.test"}, StartRefusal::database_failed, false, true},
        {"urls-out",
         {.input = "a.test", .outputs = {.urls_out = "/nonexistent-folder/urls.txt"}},
         StartRefusal::urls_out_unwritable},
    };
    for (const RefusalCase& c : cases) {
        Fixture fixture;
        fixture.crawl.database_fails = c.database_fails;
        if (c.bad_include_pattern) {
            // An unclosed group is no valid pattern. The session already exists here, so the
            // refusal also shows that the setting is read at the start of a run.
            write_setting(settings_file(fixture.program.dir()),
                          crawler_setting::include_pattern.name, "(");
        }
        const StartOutcome outcome = fixture.start(c.request);
        EXPECT_EQ(outcome.refusal, c.refusal) << c.name;
        if (c.bad_include_pattern) {
            EXPECT_EQ(outcome.pattern->key, "include_pattern");
        }
        EXPECT_FALSE(fixture.session.running()) << c.name;
    }
}

struct EndCase {
    const char* name;
    std::function<void(RunContext&)> body;
    RunOutcome outcome;
    RunOutputs outputs{};
};

TEST(RunSessionTest, TheEndOfARunIsOneOutcome) {
    // Sets the answered page before the case's own step; otherwise a case could end as an
    // unanswered start instead of the outcome it is about.
    auto answered = [](std::function<void(RunContext&)> then) {
        return [then](RunContext& run) {
            run.pages_answered = 1;
            then(run);
        };
    };
    const std::vector<EndCase> cases{
        {"complete", answered([](RunContext&) {}), RunOutcome::complete},
        {"silent start", [](RunContext&) {}, RunOutcome::start_page_unanswered},
        {"closed", answered([](RunContext& run) { run.state.closing = true; }),
         RunOutcome::interrupted},
        {"database", answered([](RunContext& run) { run.database_failed = true; }),
         RunOutcome::database_failed},
        {"articles", answered([](RunContext& run) {
             // The body returns normally, so the outcome has to come from the reported event
             // itself; the queries case works the same way.
             run.events.report(run_event::UnwrittenArticles{{"/a.txt"}});
         }),
         RunOutcome::articles_unwritten},
        {"queries", answered([](RunContext& run) {
             run.events.report(run_event::QueryTotals{.sent = 1, .failed = 1});
         }),
         RunOutcome::queries_failed},
        {"export",
         answered([](RunContext&) {}),
         RunOutcome::export_failed,
         {.export_file = "/nonexistent-folder/list.csv"}},
    };
    for (const EndCase& c : cases) {
        Fixture fixture;
        fixture.crawl.body = c.body;
        const RunResult result =
            fixture.run({.input = "a.test", .end_at_unanswered_start = true, .outputs = c.outputs});
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        // Here the crawl itself is complete and the failure comes afterwards, so the result must
        // also name the file that could not be written.
        if (c.outcome == RunOutcome::export_failed) {
            ASSERT_EQ(result.failures.size(), 1u);
            EXPECT_EQ(result.failures[0].file, c.outputs.export_file);
        }
    }
}

TEST(RunSessionTest, TheEventsReachTheViewAndEveryFetchedUrlTheUrlsOutFile) {
    Fixture fixture;
    const std::filesystem::path urls = fixture.program.dir() / "urls.txt";
    fixture.crawl.body = [](RunContext& run) {
        run.pages_answered = 1;
        // Two separate paths: the event goes to the view, while page_crawled writes the line in
        // the file. Both get the start URL made from "A.test".
        run.events.report(run_event::CrawlingPage{run.input});
        run.page_crawled(run.input);
    };

    EXPECT_EQ(fixture.run({.input = "A.test", .outputs = {.urls_out = urls}}).outcome,
              RunOutcome::complete);

    EXPECT_EQ(fixture.view.all<run_event::CrawlingPage>().at(0).url, "http://a.test/");
    std::ifstream lines(urls);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lines), {}), "http://a.test/\n");
}

// The body holds until the run is closed, as a crawl waits for its next page.
void hold_until_closed(RunContext& run) {
    // Bounded, so that a close that never takes effect lets the test fail instead of hanging it.
    for (int i = 0; i < 100000 && !run.state.closing; ++i)
        run.wait_ms(1);
}

TEST(RunSessionTest, CloseEndsTheRunInHandAndTheNextRunStartsAfresh) {
    Fixture fixture;
    // Atomic because the body sets them on the run's thread while the test reads them on its own.
    std::atomic<bool> saw_stop{false};
    std::atomic<bool> saw_interrupt{false};
    fixture.crawl.body = [&](RunContext& run) {
        run.pages_answered = 1;
        hold_until_closed(run);
        saw_stop = run.state.stop_requested == 1;
        saw_interrupt = run.state.waits.interrupted();
    };
    ASSERT_TRUE(fixture.start({.input = "a.test"}).ok());
    fixture.session.start();
    // May come before the body has begun; the body must find closing set in that case too, so no
    // waiting is needed between start() and close().
    fixture.session.close();
    fixture.session.join();
    EXPECT_TRUE(saw_stop);
    EXPECT_TRUE(saw_interrupt);
    EXPECT_EQ(fixture.session.finish().outcome, RunOutcome::interrupted);

    // Changed while no run is in hand. The session keeps its driver, which calls whatever body
    // holds at that moment.
    fixture.crawl.body = [](RunContext& run) { run.pages_answered = 1; };
    EXPECT_EQ(fixture.run({.input = "b.test"}).outcome, RunOutcome::complete);
    EXPECT_EQ(fixture.crawl.prepared, 2);
    // The close belonged to the first run; a flag left set would interrupt this one as well.
    EXPECT_FALSE(fixture.session.state().closing);
    EXPECT_EQ(fixture.session.run()->input, "http://b.test/");
}

TEST(RunSessionTest, ASessionThatGoesClosesItsRunAndWaitsForIt) {
    // Declared outside the block because the body writes it while the fixture is being destroyed.
    std::atomic<bool> saw_closing{false};
    {
        Fixture fixture;
        fixture.crawl.body = [&](RunContext& run) {
            hold_until_closed(run);
            saw_closing = run.state.closing.load();
        };
        ASSERT_TRUE(fixture.start({.input = "a.test"}).ok());
        // Neither close() nor join() follows: the end of the block must do both. If it did not
        // wait, the check below could run before the body has stored its value.
        fixture.session.start();
    }
    EXPECT_TRUE(saw_closing);
}
} // namespace
