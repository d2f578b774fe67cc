#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "common/net/http.h"
#include "common/text/charset.h"
#include "crawler/crawl/busy_answer.h"
#include "crawler/crawl/crawl_driver.h"
#include "crawler/crawl/crawl_loop.h"
#include "crawler/store/url_store.h"
#include "tests/servers/site_server.h"
#include "tests/servers/test_ca.h"
#include "tests/servers/test_server.h"
#include "tests/support/database_query.h"
#include "tests/support/fake_run_events.h"
#include "tests/support/program_folder.h"
#include "tests/support/unwritable_file.h"

using namespace sitecrawler;

namespace {
namespace fs = std::filesystem;

// A small site on 127.0.0.1 with every kind of link the crawl meets.
std::map<std::string, std::string> link_site() {
    return {
        {"/", R"html(<a href="news/a.html">a</a> <a href="/about.html">about</a>
                 <a href="{base}/abs.html">abs</a> <a href="http://127.0.0.2:{port}/other.html">x</a>
                 <a href="//127.0.0.4:{port}/proto.html">p</a>
                 <a href="http://127.0.0.2:{port}/?from=127.0.0.1">share</a>)html"},
        {"/news/a.html", R"html(<a href="b.html">b</a> <a href="../c.html">c</a>
                 <a href="/index.jsp">jsp</a> <a href="#top">top</a> <a href="/style.css">css</a>
                 <a href="mailto:editor@example.com">mail</a> <a href="javascript:void(0)">js</a>)html"},
        {"/news/b.html", R"html(<a href="/">home</a> <a href='/news/a.html'>a</a>)html"},
        {"/c.html", R"html(<a href="//127.0.0.1:{port}/d.html">d</a>)html"},
        {"/d.html", "no links"},
        {"/about.html", R"html(<a href="/">home</a>)html"},
        {"/abs.html", R"html(<a href="/">home</a>)html"},
    };
}

// A run of its own in a fresh program folder, without waits between attempts.
struct FreshRun {
    ProgramFolder folder;
    FakeRunEvents events;
    RunState state;
    RunContext run{.events = events, .state = state, .program_dir = folder.dir()};
    FreshRun() { run.settings.link_retry_wait = {0, 0}; }
};

struct Row {
    Text url;
    Text state;
    bool operator==(const Row&) const = default;
};

class CrawlRun : public testing::Test {
protected:
    ProgramFolder folder;
    SiteServer site{link_site()};
    FakeRunEvents events;
    RunState state;
    RunContext run{.events = events, .state = state, .program_dir = folder.dir()};
    int analysis_calls = 0;

    void SetUp() override {
        run.settings.link_retry_wait = {0, 0};
        run.analysis = [this](RunContext& r) {
            ++analysis_calls;
            EXPECT_EQ(r.state.crawl_busy, 1);
            r.state.crawl_busy = 0;
        };
    }

    void start(const Text& input) {
        ASSERT_TRUE(prepare_run(run, input));
        crawl_run(run);
    }

    std::vector<Row> rows() {
        std::vector<Row> found;
        DatabaseQuery(folder.database())
            .rows("select url, state from url order by id", [&found](const TextList& columns) {
                found.push_back({columns.at(0), columns.at(1)});
                return true;
            });
        return found;
    }

    std::vector<Text> urls() {
        std::vector<Text> found;
        for (const Row& row : rows())
            found.push_back(row.url);
        return found;
    }

    std::vector<std::string> requested_paths() {
        std::vector<std::string> paths = site.requested();
        std::sort(paths.begin(), paths.end());
        paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
        return paths;
    }
};

// The start page typed without "/" and the links to "/" are one row.
TEST_F(CrawlRun, StoresEverySameSiteUrlOnceAndFetchesOnlyThose) {
    start("127.0.0.1:" + std::to_string(site.port()));
    Text base = site.base();
    EXPECT_EQ(urls(), (std::vector<Text>{base + "/", base + "/news/a.html", base + "/about.html",
                                         base + "/abs.html", base + "/news/b.html",
                                         base + "/c.html", base + "/d.html"}));
    for (const Row& row : rows())
        EXPECT_EQ(row.state, "1") << row.url;
    EXPECT_EQ(requested_paths(),
              (std::vector<std::string>{"/", "/about.html", "/abs.html", "/c.html", "/d.html",
                                        "/news/a.html", "/news/b.html", "/robots.txt"}));
}

// Links and sitemap entries naming the home page without "/", with capitals or after the start
// page typed without a scheme are the one row of the home page.
TEST(CrawlUrlsWrittenOneWay, TheHomePageIsOneRowHoweverItIsWritten) {
    SiteServer site{{
        {"/", R"(<a href="{base}">a</a> <a href="HTTP://127.0.0.1:{port}">b</a>
                 <a href="/a.html">c</a>)"},
        {"/a.html", R"(<a href="{base}/">home</a> <a href="/">home</a>)"},
        {"/sitemap.xml", "<urlset><url><loc>{base}</loc></url></urlset>"},
    }};
    FreshRun fresh;
    auto& [folder, events, state, run] = fresh;
    run.settings.crawl.use_sitemaps = true;
    ASSERT_TRUE(prepare_run(run, "127.0.0.1:" + std::to_string(site.port())));
    crawl_run(run);
    std::vector<Text> urls;
    DatabaseQuery(folder.database())
        .rows("select url from url order by id", [&](const TextList& row) {
            urls.push_back(row.at(0));
            return true;
        });
    EXPECT_EQ(urls, (std::vector<Text>{site.url("/"), site.url("/a.html")}));
}

// The crawl, the analysis pass and the start press share the run's one store, which goes with the
// crawl thread.
TEST_F(CrawlRun, UsesTheRunsStoreAndClosesItAtTheEnd) {
    UrlStore* seen_by_analysis = nullptr;
    run.analysis = [&](RunContext& r) {
        seen_by_analysis = &r.store();
        r.state.crawl_busy = 0;
    };
    ASSERT_TRUE(prepare_run(run, site.base()));
    UrlStore* opened_by_start = run.store_.get();
    ASSERT_NE(opened_by_start, nullptr);
    crawl_run(run);
    EXPECT_EQ(seen_by_analysis, opened_by_start);
    EXPECT_EQ(run.store_, nullptr);
}

// The page steps, then the end of the crawl before the analysis and the end of the run after it.
TEST_F(CrawlRun, EndsWithTheAnalysisAndTheEventsOfTheEnd) {
    RunEnd ended_before_analysis = RunEnd::database_failed;
    run.analysis = [&](RunContext& r) {
        ++analysis_calls;
        ASSERT_FALSE(events.all<run_event::CrawlEnded>().empty());
        ended_before_analysis = events.all<run_event::CrawlEnded>().front().why;
        EXPECT_TRUE(events.all<run_event::RunEnded>().empty());
        r.state.crawl_busy = 0;
    };
    start(site.url("/d.html"));
    EXPECT_EQ(analysis_calls, 1);
    EXPECT_EQ(ended_before_analysis, RunEnd::finished);
    ASSERT_EQ(events.all<run_event::RunEnded>().size(), 1u);
    EXPECT_EQ(events.all<run_event::RunEnded>().front().why, RunEnd::finished);
    EXPECT_TRUE(std::holds_alternative<run_event::RunEnded>(events.events.back()));
    EXPECT_TRUE(events.all<run_event::DatabaseFailed>().empty());
    EXPECT_EQ(events.all<run_event::CrawlingPage>().front().url, site.url("/d.html"));
    EXPECT_EQ(events.all<run_event::PendingCount>().front().count, 1);
    EXPECT_LT(events.positions<run_event::PendingCount>().back(),
              events.positions<run_event::CrawlEnded>().front());
    EXPECT_EQ(state.crawl_busy, 0);
    EXPECT_EQ(state.stop_requested, 0);
}

TEST_F(CrawlRun, ClearsTheBusyFlagItselfWithoutAnAnalysis) {
    run.analysis = nullptr;
    start(site.url("/d.html"));
    EXPECT_EQ(state.crawl_busy, 0);
}

TEST_F(CrawlRun, ReportsTheFoundLinksOnlyWhenProgressIsShown) {
    start(site.url("/news/a.html"));
    EXPECT_TRUE(events.all<run_event::LinksFound>().empty());

    events.events.clear();
    state.options.publish({.show_progress = true});
    start(site.url("/news/a.html"));
    const auto found = events.all<run_event::LinksFound>();
    ASSERT_FALSE(found.empty());
    const TextList& links = found.front().links;
    const auto b = std::find(links.begin(), links.end(), site.url("/news/b.html"));
    ASSERT_NE(b, links.end());
    ASSERT_NE(b + 1, links.end());
    EXPECT_EQ(*(b + 1), site.url("/c.html"));
}

// The option is read once per page: a change mid-run applies from the next page.
TEST_F(CrawlRun, ShowProgressChangedMidRunAppliesFromTheNextPage) {
    events.on_event = [this](const RunEvent& event) {
        if (std::holds_alternative<run_event::PendingCount>(event))
            state.options.publish({.show_progress = true});
    };
    start(site.url("/"));
    const auto found = events.all<run_event::LinksFound>();
    ASSERT_FALSE(found.empty());
    // the home page's links were not logged; the first logged are those of the second page
    EXPECT_EQ(events.positions<run_event::LinksFound>().front(),
              events.positions<run_event::PendingCount>().front() + 2);
}

TEST_F(CrawlRun, StopPressStoresTheLinksOfThePageInHandThenAnalyses) {
    events.on_event = [this](const RunEvent& event) {
        if (std::holds_alternative<run_event::PendingCount>(event))
            state.stop_requested = 1;
    };
    start(site.url("/"));
    EXPECT_EQ(site.requested(), (std::vector<std::string>{"/robots.txt", "/"}));
    EXPECT_EQ(rows().size(), 4u); // the start URL and the three same-site links of the home page
    EXPECT_EQ(analysis_calls, 1);
    EXPECT_EQ(events.all<run_event::CrawlEnded>().front().why, RunEnd::stopped);
    EXPECT_EQ(state.stop_requested, 0);
}

// With one connection the next page's request is already out when that page comes up: the
// server holds it until the crawl thread, reporting the page, has seen it arrive.
TEST_F(CrawlRun, NextPageIsRequestedBeforeItsTurn) {
    site.server().hold([](const httplib::Request& r) { return r.path == "/news/a.html"; }, 1);
    bool sent_before_its_turn = false;
    events.on_event = [&](const RunEvent& event) {
        const auto* page = std::get_if<run_event::CrawlingPage>(&event);
        if (!page || page->url != site.url("/news/a.html"))
            return;
        sent_before_its_turn = site.server().wait_until_held(std::chrono::seconds(10));
        site.server().release();
    };
    start(site.url("/"));
    EXPECT_TRUE(sent_before_its_turn);
    EXPECT_EQ(rows().size(), 7u);
}

TEST_F(CrawlRun, DatabaseThatStopsOpeningEndsTheRunWithAMessage) {
    events.on_event = [this](const RunEvent& event) {
        if (!std::holds_alternative<run_event::PendingCount>(event))
            return;
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(folder.dir() / (std::string("data.mdb") + suffix));
    };
    start(site.url("/"));
    EXPECT_TRUE(run.database_failed);
    EXPECT_EQ(site.requested(), (std::vector<std::string>{"/robots.txt", "/"}));
    // reported once the crawl has ended and before the analysis, and as the reason of the end
    const std::vector<std::size_t> failed = events.positions<run_event::DatabaseFailed>();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed.front(), events.positions<run_event::CrawlEnded>().front() + 1);
    EXPECT_EQ(events.all<run_event::CrawlEnded>().front().why, RunEnd::database_failed);
    EXPECT_EQ(events.all<run_event::RunEnded>().front().why, RunEnd::database_failed);
    EXPECT_EQ(analysis_calls, 0); // the analysis would only lose what it found
    EXPECT_EQ(state.crawl_busy, 0);
}

TEST_F(CrawlRun, StartUrlAlreadyPendingIsNotInsertedTwice) {
    UrlStore(folder.database()).queue().clear();
    UrlStore(folder.database()).queue().add_if_new(site.url("/d.html"), 0);
    run.input = site.url("/d.html");
    crawl_run(run);
    EXPECT_EQ(rows(), (std::vector<Row>{{site.url("/d.html"), "1"}}));
    // fetched once as the start page and once more when it came up as the pending row, after
    // robots.txt, read for the page facts
    EXPECT_EQ(site.requested(), (std::vector<std::string>{"/robots.txt", "/d.html", "/d.html"}));
}

TEST_F(CrawlRun, LinkWithBytesThatAreNoGbkIsStoredPercentEncodedAndCrawled) {
    SiteServer odd({{"/", "<a href=\"/x\xFF.html\">latin-1</a> <a href=\"/\xD6\xD0.html\">gbk</a>"},
                    {"/x%FF.html", "end"}});
    start(odd.url("/"));
    EXPECT_FALSE(run.database_failed);
    EXPECT_EQ(rows(), (std::vector<Row>{{odd.url("/"), "1"},
                                        {odd.url("/x%FF.html"), "1"},
                                        {odd.url("/\xD6\xD0.html"), "1"}}));
    std::vector<std::string> requested = odd.requested();
    EXPECT_NE(std::find(requested.begin(), requested.end(), "/x%FF.html"), requested.end());
}

// Crawled pages are taken as their bytes are: the UTF-8 link of a UTF-8 page is requested with
// its UTF-8 bytes, as the site names it, never re-encoded as GBK.
TEST_F(CrawlRun, LinksOfAUtf8PageKeepTheirBytes) {
    SiteServer utf8({{"/", "<meta charset=\"utf-8\"><a href=\"/新闻.html\">新闻</a>"},
                     {"/%E6%96%B0%E9%97%BB.html", "end"}});
    start(utf8.url("/"));
    EXPECT_EQ(urls(), (std::vector<Text>{utf8.url("/"), utf8.url("/新闻.html")}));
    // the start page once more when it comes up as the first pending row
    EXPECT_EQ(utf8.requested(),
              (std::vector<std::string>{"/robots.txt", "/", "/", "/%E6%96%B0%E9%97%BB.html"}));
}

// A NUL byte in a link is no text the store keeps: the link goes in as "%00", so that its row can
// be marked done and the crawl goes on with the other links.
TEST_F(CrawlRun, LinkWithANulByteIsStoredPercentEncodedAndTheCrawlGoesOn) {
    const std::string page =
        std::string("<a href=\"/a") + '\0' + "b.html\">nul</a> " + "<a href=\"/d.html\">d</a>";
    SiteServer odd({{"/", page}, {"/d.html", "end"}});
    start(odd.url("/"));
    EXPECT_FALSE(run.database_failed);
    EXPECT_EQ(rows(),
              (std::vector<Row>{
                  {odd.url("/"), "1"}, {odd.url("/a%00b.html"), "1"}, {odd.url("/d.html"), "1"}}));
}

TEST_F(CrawlRun, InputKeepsAnHttpsSchemeWhateverItsCase) {
    run.analysis = nullptr;
    start("HTTPS://127.0.0.1:1/");
    EXPECT_EQ(urls(), (std::vector<Text>{"https://127.0.0.1:1/"}));
    EXPECT_EQ(run.site_article_dir, folder.dir() / "articles" / "127.0.0.1");
}

TEST_F(CrawlRun, HttpsSiteIsCrawledOverTlsWithItsSchemeAndPort) {
    TestCa ca;
    SiteServer secure(
        {{"/", R"html(<a href="news/a.html">a</a>)html"},
         {"/news/a.html",
          R"html(<a href="b.html">b</a> <a href="//127.0.0.1:{port}/c.html">c</a>)html"},
         {"/news/b.html", "end"},
         {"/c.html", "end"}},
        ca);
    HttpSettings before = http_settings();
    HttpSettings trusting = before;
    trusting.ca_file = ca.ca_file().string();
    http_configure(trusting);
    start(secure.url("/"));
    http_configure(before);
    EXPECT_EQ(urls(), (std::vector<Text>{secure.url("/"), secure.url("/news/a.html"),
                                         secure.url("/news/b.html"), secure.url("/c.html")}));
    EXPECT_EQ(secure.url("/").substr(0, 8), "https://");
}

// Only a run that may collect articles makes their folders.
TEST_F(CrawlRun, PrepareMakesTheArticleFoldersOnlyForARunThatCollectsArticles) {
    for (const RunOptions& options :
         {RunOptions{.check_status = true}, RunOptions{.collect_all = true},
          RunOptions{.check_index = true, .check_status = true, .check_originality = true}}) {
        state.options.publish(options);
        ASSERT_TRUE(prepare_run(run, site.url("/")));
        EXPECT_FALSE(fs::exists(folder.dir() / "articles"));
        EXPECT_EQ(run.site_article_dir, folder.dir() / "articles" / "127.0.0.1");
    }
}

TEST_F(CrawlRun, PrepareMakesTheFoldersAndEmptiesTheTable) {
    UrlStore(folder.database()).queue().add_if_new("http://old.test/", 0);
    state.stop_requested = 1;
    state.options.publish({.check_index = true, .collect_unindexed = true});
    ASSERT_TRUE(prepare_run(run, "http://www.Example.com:8080/news/"));
    EXPECT_EQ(run.input, "http://www.example.com:8080/news/");
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(run.site_article_dir, folder.dir() / "articles" / "www.example.com");
    EXPECT_TRUE(fs::is_directory(run.site_article_dir));
    EXPECT_EQ(state.stop_requested, 0);
    EXPECT_TRUE(prepare_run(run, "http://www.Example.com:8080/news/")); // existing folders are fine
}

TEST_F(CrawlRun, PrepareRefusesInputWithoutAHostAndChangesNothing) {
    UrlStore(folder.database()).queue().add_if_new("http://old.test/", 0);
    for (const Text& input : {Text(), Text("http://"), Text("https:///x"), Text("http://../"),
                              Text("."), Text(".."), Text("   ")})
        EXPECT_FALSE(prepare_run(run, input)) << input;
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_FALSE(fs::exists(folder.dir() / "articles"));
}

// The rows of another run must not pass for this run's result.
TEST_F(CrawlRun, PrepareRefusesADatabaseThatCannotBeWritten) {
    UrlStore(folder.database()).queue().add_if_new("http://old.test/", 0);
    UnwritableFile unwritable(folder.database());
    if (!unwritable.made())
        GTEST_SKIP() << "no way to make a file unwritable here";
    EXPECT_FALSE(prepare_run(run, site.url("/")));
    EXPECT_TRUE(run.database_failed);
}

TEST(SiteArticleDir, IsTheHostWithoutPortBelowArticles) {
    fs::path program = "/program";
    struct Case {
        const char* input;  // UTF-8
        const char* folder; // UTF-8, nullptr: none
    };
    for (const Case& c :
         {Case{"example.com", "example.com"}, Case{"http://127.0.0.1:8080/x", "127.0.0.1"},
          Case{"https://WWW.Example.com/", "www.example.com"},
          Case{"http://中文.com/页", "中文.com"}, Case{"", nullptr}, Case{"http://./", nullptr},
          Case{"..", nullptr}, Case{"http://..:80/", nullptr}}) {
        auto dir = site_article_dir_for(program, utf8_to_gbk(c.input));
        if (c.folder == nullptr)
            EXPECT_FALSE(dir) << c.input;
        else
            EXPECT_EQ(dir.value_or("none"), program / "articles" / fs::path(c.folder)) << c.input;
    }
}
} // namespace

namespace {
std::optional<RunRecord> recorded(const ProgramFolder& folder) {
    return UrlStore(folder.database()).journal().recorded_run();
}
} // namespace

// Closed after the k-th page caption, the crawl leaves its run unfinished; continued, it ends
// with the table of a crawl that was never closed, and the run is then finished.
TEST_F(CrawlRun, AClosedCrawlContinuesToTheTableOfAnUninterruptedOne) {
    const Text input = site.url("/");
    start(input);
    const std::vector<Row> whole = rows();
    ASSERT_EQ(recorded(folder)->phase, RecordedPhase::listed);
    const std::size_t pages = events.all<run_event::CrawlingPage>().size();

    for (std::size_t k = 1; k <= pages; ++k) {
        events.events.clear();
        events.on_event = [&, k](const RunEvent& event) {
            if (std::holds_alternative<run_event::CrawlingPage>(event) &&
                events.all<run_event::CrawlingPage>().size() == k)
                state.closing = true;
        };
        analysis_calls = 0;
        start(input);
        EXPECT_EQ(analysis_calls, 0) << k;
        ASSERT_EQ(recorded(folder)->phase, RecordedPhase::crawling) << k;
        ASSERT_TRUE(unfinished_run(run.store(), input)) << k;
        EXPECT_FALSE(unfinished_run(run.store(), input + "x")) << k;

        events.on_event = nullptr;
        state.closing = false;
        RunContext resumed{.events = events, .state = state, .program_dir = folder.dir()};
        resumed.settings = run.settings;
        resumed.analysis = run.analysis;
        ASSERT_TRUE(prepare_resume(resumed, input)) << k;
        crawl_run(resumed);
        EXPECT_EQ(rows(), whole) << k;
        EXPECT_EQ(analysis_calls, 1) << k;
        EXPECT_EQ(recorded(folder)->phase, RecordedPhase::listed) << k;
        EXPECT_FALSE(unfinished_run(run.store(), input)) << k;
    }
}

// A table of an older run may hold a pending copy of a URL done already: the continued crawl
// passes over it to the table of an uninterrupted crawl.
TEST_F(CrawlRun, AContinuedCrawlPassesOverAPendingCopyOfADoneUrl) {
    const Text input = site.url("/");
    start(input);
    const std::vector<Row> whole = rows();
    events.on_event = [&](const RunEvent& event) {
        if (std::holds_alternative<run_event::CrawlingPage>(event) &&
            events.all<run_event::CrawlingPage>().size() == 2)
            state.closing = true;
    };
    events.events.clear();
    start(input);
    events.on_event = nullptr;
    state.closing = false;
    ASSERT_TRUE(UrlStore(folder.database()).queue().add_if_new(input, 0));

    RunContext resumed{.events = events, .state = state, .program_dir = folder.dir()};
    resumed.settings = run.settings;
    resumed.analysis = run.analysis;
    ASSERT_TRUE(prepare_resume(resumed, input));
    crawl_run(resumed);
    EXPECT_FALSE(resumed.database_failed);
    EXPECT_EQ(rows(), whole);
}

TEST_F(CrawlRun, AContinuedRunTakesTheRecordedOptions) {
    state.options.publish({.check_status = true, .min_words = 12});
    events.on_event = [this](const RunEvent& event) {
        if (std::holds_alternative<run_event::CrawlingPage>(event))
            state.closing = true;
    };
    start(site.url("/"));
    state.closing = false;
    state.options.publish({});
    RunContext resumed{.events = events, .state = state, .program_dir = folder.dir()};
    ASSERT_TRUE(prepare_resume(resumed, site.url("/")));
    EXPECT_EQ(state.options.current(), (RunOptions{.check_status = true, .min_words = 12}));
    ASSERT_TRUE(resumed.resumed);
    EXPECT_EQ(resumed.resumed->input, site.url("/"));
}

// The crawl's scope and politeness settings; at their defaults the tests above hold unchanged.
class CrawlPolicyRun : public testing::Test {
protected:
    ProgramFolder folder;
    SiteServer site{{
        {"/", R"(<a href="/a.html?utm_source=x&id=1">a</a> <a href="/a.html?id=1&ref=y">a2</a>
                 <a href="/private/p.html">p</a> <a href="/b.html">b</a> <a href="/c.html">c</a>)"},
        {"/a.html?id=1", "no links"},
        {"/b.html", R"(<a href="/d.html">d</a>)"},
        {"/c.html", "no links"},
        {"/d.html", "no links"},
        {"/private/p.html", "no links"},
        {"/robots.txt", "User-agent: *\nDisallow: /private/\n\nUser-agent: sitecrawler\n"
                        "Disallow: /c.html\nAllow: /private/\n"},
    }};
    FakeRunEvents events;
    RunState state;
    RunContext run{.events = events, .state = state, .program_dir = folder.dir()};

    std::vector<Text> crawl(const CrawlLimits& limits) {
        run.settings.link_retry_wait = {0, 0};
        run.settings.crawl = limits;
        EXPECT_TRUE(prepare_run(run, site.url("/")));
        crawl_run(run);
        std::vector<Text> urls;
        DatabaseQuery(folder.database())
            .rows("select url from url order by id", [this, &urls](const TextList& columns) {
                urls.push_back(columns.at(0).substr(site.base().size()));
                return true;
            });
        return urls;
    }
};

TEST_F(CrawlPolicyRun, ScopeRobotsAndThePageCapLimitWhatIsStoredAndFetched) {
    const struct {
        const char* name;
        CrawlLimits limits;
        std::vector<Text> urls;
    } cases[] = {
        {"defaults",
         {},
         {"/", "/a.html?utm_source=x&id=1", "/a.html?id=1&ref=y", "/private/p.html", "/b.html",
          "/c.html", "/d.html"}},
        {"dropped parameters fold copies",
         {.drop_query_parameters = "utm_*,ref"},
         {"/", "/a.html?id=1", "/private/p.html", "/b.html", "/c.html", "/d.html"}},
        {"include and exclude",
         {.include_pattern = R"(\.html)", .exclude_pattern = "^.*/(c|private/)"},
         {"/", "/a.html?utm_source=x&id=1", "/a.html?id=1&ref=y", "/b.html", "/d.html"}},
        {"robots.txt, the group of the program",
         {.obey_robots_txt = true, .drop_query_parameters = "utm_source,ref"},
         {"/", "/a.html?id=1", "/private/p.html", "/b.html", "/d.html"}},
        {"the page cap",
         {.max_pages = 3},
         {"/", "/a.html?utm_source=x&id=1", "/a.html?id=1&ref=y", "/private/p.html", "/b.html",
          "/c.html"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crawl(c.limits), c.urls) << c.name;
}

TEST_F(CrawlPolicyRun, ThePageCapCountsFetchedPages) {
    crawl({.max_pages = 3});
    // robots.txt (read for the page facts), "/" twice (the start row), then the first link
    EXPECT_EQ(site.requested().size(), 4u);
}

namespace {
std::vector<Row> sorted(std::vector<Row> rows) {
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.url < b.url; });
    return rows;
}
} // namespace

TEST_F(CrawlRun, SeveralConnectionsEndWithTheTableOfTheSequentialCrawl) {
    const Text input = "127.0.0.1:" + std::to_string(site.port());
    start(input);
    const std::vector<Row> sequential = sorted(rows());
    for (int connections : {2, 4, 32}) {
        run.settings.crawl.connections = connections;
        start(input);
        EXPECT_EQ(sorted(rows()), sequential) << connections;
        EXPECT_EQ(recorded(folder)->page_in_hand, "") << connections;
    }
}

// While one page is held by the server, the others of the home page are fetched: the requests
// overlap. The held page's links are still stored once it is let go.
TEST_F(CrawlRun, WithSeveralConnectionsRequestsOverlap) {
    run.settings.crawl.connections = 3;
    site.server().hold([](const httplib::Request& r) { return r.path == "/news/a.html"; }, 1);
    ASSERT_TRUE(prepare_run(run, site.url("/")));
    std::thread crawl([this] { crawl_run(run); });
    ASSERT_TRUE(site.server().wait_until_held(std::chrono::seconds(30)));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto requested = [this](const char* path) {
        const std::vector<std::string> paths = site.requested();
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    };
    while (!(requested("/about.html") && requested("/abs.html")) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const bool overlapped = requested("/about.html") && requested("/abs.html");
    site.server().release();
    crawl.join();
    EXPECT_TRUE(overlapped);
    EXPECT_TRUE(requested("/d.html")); // linked from a page linked by the held one
}

// Closed, a concurrent crawl finishes the requests in flight and stores their links; continued, it
// ends with the table of an uninterrupted crawl.
TEST_F(CrawlRun, AClosedConcurrentCrawlContinues) {
    const Text input = site.url("/");
    start(input);
    const std::vector<Row> whole = sorted(rows());
    run.settings.crawl.connections = 3;
    events.on_event = [this](const RunEvent& event) {
        if (std::holds_alternative<run_event::PendingCount>(event))
            state.closing = true;
    };
    start(input);
    ASSERT_EQ(recorded(folder)->phase, RecordedPhase::crawling);
    EXPECT_EQ(recorded(folder)->page_in_hand, "");
    EXPECT_LT(rows().size(), whole.size());
    events.on_event = nullptr;
    state.closing = false;
    RunContext resumed{.events = events, .state = state, .program_dir = folder.dir()};
    resumed.settings = run.settings;
    resumed.analysis = run.analysis;
    ASSERT_TRUE(prepare_resume(resumed, input));
    crawl_run(resumed);
    EXPECT_EQ(sorted(rows()), whole);
}

TEST(PagesInHand, OneUrlALine) {
    EXPECT_EQ(pages_in_hand_text({"http://a/1", "http://a/2"}), "http://a/1\nhttp://a/2");
    EXPECT_EQ(pages_in_hand("http://a/1\nhttp://a/2"), (TextList{"http://a/1", "http://a/2"}));
    EXPECT_EQ(pages_in_hand("http://a/1"), TextList{"http://a/1"});
    EXPECT_TRUE(pages_in_hand("").empty());
}

// 429 and 503 answers are asked again after their Retry-After (here 0 s), three times at most,
// by the sequential and the concurrent crawl alike.
TEST(BusyAnswers, ArePagesAskedAgainAfterTheirRetryAfter) {
    for (int connections : {1, 3}) {
        TestServer server;
        std::atomic<int> busy_asked{0};
        server.http().Get("/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"(<a href="/busy.html">b</a> <a href="/down.html">d</a>)",
                                 "text/html");
        });
        server.http().Get("/busy.html",
                          [&busy_asked](const httplib::Request&, httplib::Response& response) {
                              if (++busy_asked <= 2) {
                                  response.status = 429;
                                  response.set_header("Retry-After", "0");
                                  return;
                              }
                              response.set_content(R"(<a href="/c.html">c</a>)", "text/html");
                          });
        server.http().Get("/down.html", [](const httplib::Request&, httplib::Response& response) {
            response.status = 503;
            response.set_header("Retry-After", "0");
        });
        server.http().Get("/c.html", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("no links", "text/html");
        });
        server.start();
        FreshRun fresh;
        auto& [folder, events, state, run] = fresh;
        run.settings.crawl.connections = connections;
        ASSERT_TRUE(prepare_run(run, server.url("/")));
        crawl_run(run);
        std::map<std::string, int> asked;
        for (const RecordedRequest& request : server.requests())
            ++asked[request.target];
        EXPECT_EQ(asked["/busy.html"], 3) << connections;
        EXPECT_EQ(asked["/down.html"], 1 + busy_answer_retries) << connections;
        EXPECT_EQ(asked["/c.html"], 1) << connections;
    }
}

// A site that asks for an hour on every page holds the run no longer than its busy waits in all
// (here 1 s): the first page is asked again once after that second, then every answer counts as it
// is, with one connection as with several.
TEST(BusyAnswers, HoldTheRunNoLongerThanItsBusyWaitsInAll) {
    constexpr int busy_pages = 6;
    for (int connections : {1, 3}) {
        TestServer server;
        server.http().Get("/", [](const httplib::Request&, httplib::Response& response) {
            std::string links;
            for (int i = 0; i < busy_pages; ++i)
                links += "<a href=\"/p" + std::to_string(i) + ".html\">p</a>\n";
            response.set_content(links, "text/html");
        });
        server.http().Get(R"(/p\d\.html)",
                          [](const httplib::Request&, httplib::Response& response) {
                              response.status = 503;
                              response.set_header("Retry-After", "3600");
                          });
        server.start();
        FreshRun fresh;
        auto& [folder, events, state, run] = fresh;
        run.settings.crawl = {.connections = connections, .max_busy_wait_s = 1};
        ASSERT_TRUE(prepare_run(run, server.url("/")));
        crawl_run(run);
        const std::vector<RecordedRequest> requests = server.requests();
        const auto busy_asked =
            std::count_if(requests.begin(), requests.end(), [](const RecordedRequest& request) {
                return request.target.starts_with("/p");
            });
        EXPECT_EQ(busy_asked, busy_pages + 1) << connections;
        EXPECT_EQ(UrlStore(folder.database()).queue().count_pending(), 0) << connections;
    }
}

TEST(BusyWaits, GrantWhatIsLeftOfTheRunsBudgetThenNothing) {
    BusyWaits waits;
    EXPECT_EQ(waits.grant(0, 8), 0);
    EXPECT_EQ(waits.grant(5000, 8), 5000);
    EXPECT_EQ(waits.grant(60000, 8), 3000);
    EXPECT_EQ(waits.grant(0, 8), std::nullopt);
    EXPECT_EQ(BusyWaits().grant(1000, 0), std::nullopt);
}

TEST(BusyWait, ReadsRetryAfterAsSecondsOrADate) {
    const std::time_t now = 1798675200; // 2026-12-31 00:00:00 GMT
    const struct {
        Text headers;
        int ms;
    } cases[] = {
        {"HTTP/1.1 429 Too Many\r\nRetry-After: 7\r\n\r\n", 7000},
        {"HTTP/1.1 503 x\r\nretry-after:  0 \r\n\r\n", 0},
        {"HTTP/1.1 503 x\r\nRetry-After: 3600\r\n\r\n", busy_wait_cap_ms},
        {"HTTP/1.1 503 x\r\nRetry-After: Thu, 31 Dec 2026 00:00:30 GMT\r\n\r\n", 30000},
        {"HTTP/1.1 503 x\r\nRetry-After: Wed, 30 Dec 2026 00:00:30 GMT\r\n\r\n", 0},
        {"HTTP/1.1 503 x\r\nRetry-After: soon\r\n\r\n", busy_wait_default_ms},
        {"HTTP/1.1 503 x\r\n\r\n", busy_wait_default_ms},
    };
    for (const auto& c : cases)
        EXPECT_EQ(busy_wait_ms(c.headers, now), c.ms) << c.headers;
    EXPECT_TRUE(is_busy_answer(429));
    EXPECT_TRUE(is_busy_answer(503));
    EXPECT_FALSE(is_busy_answer(500));
}

// With use_sitemaps the pages of /sitemap.xml and of robots.txt's Sitemap lines (indexes
// followed) are pending from the start; pages of other hosts are not.
TEST(SitemapPages, ArePendingFromTheStart) {
    SiteServer site{{
        {"/", "no links"},
        {"/robots.txt", "User-agent: *\nSitemap: {base}/more.xml\n"},
        {"/sitemap.xml", "<urlset><url><loc>{base}/orphan.html</loc></url>"
                         "<url><loc>http://other.test/x.html</loc></url></urlset>"},
        {"/more.xml", "<sitemapindex><sitemap><loc>{base}/sm3.xml</loc></sitemap></sitemapindex>"},
        {"/sm3.xml", "<urlset><url><loc>{base}/deep.html?a=1&amp;b=2</loc></url></urlset>"},
        {"/orphan.html", "no links"},
        {"/deep.html?a=1&b=2", "no links"},
    }};
    for (bool use_sitemaps : {false, true}) {
        FreshRun fresh;
        auto& [folder, events, state, run] = fresh;
        run.settings.crawl.use_sitemaps = use_sitemaps;
        ASSERT_TRUE(prepare_run(run, site.url("/")));
        crawl_run(run);
        std::vector<Text> urls;
        DatabaseQuery(folder.database())
            .rows("select url from url order by id", [&](const TextList& columns) {
                urls.push_back(columns.at(0).substr(site.base().size()));
                return true;
            });
        if (use_sitemaps)
            EXPECT_EQ(urls, (std::vector<Text>{"/", "/orphan.html", "/deep.html?a=1&b=2"}));
        else
            EXPECT_EQ(urls, std::vector<Text>{"/"});
    }
}

// A crawler trap: every calendar page links the next day, without end. max_pages ends it, with
// one connection or several.
TEST(CrawlerTrap, EndsAtThePageCap) {
    TestServer server;
    server.http().Get(R"(/day/(\d+))",
                      [](const httplib::Request& request, httplib::Response& response) {
                          const long day = std::stol(request.matches[1]);
                          response.set_content("<a href=\"/day/" + std::to_string(day + 1) +
                                                   "\">next</a> <a href=\"/day/" +
                                                   std::to_string(day + 2) + "\">after</a>",
                                               "text/html");
                      });
    server.start();
    for (int connections : {1, 4}) {
        server.clear_requests();
        FreshRun fresh;
        auto& [folder, events, state, run] = fresh;
        run.settings.crawl = {.connections = connections, .max_pages = 25};
        ASSERT_TRUE(prepare_run(run, server.url("/day/1")));
        crawl_run(run);
        EXPECT_EQ(server.request_count(), 26u) << connections; // robots.txt beside the pages
        EXPECT_EQ(events.all<run_event::CrawlEnded>().back().why, RunEnd::finished);
    }
}

// A fast site answers several requests within one look at the connections; pages count as in
// hand until they are stored, so no more than the connections are ever in hand.
TEST(ConcurrentCrawl, NeverHoldsMorePagesThanConnections) {
    TestServer server;
    server.http().Get(R"(/p/(\d+))",
                      [](const httplib::Request& request, httplib::Response& response) {
                          const long page = std::stol(request.matches[1]);
                          std::string links = "page ";
                          for (long next = page * 4; next < page * 4 + 4 && next < 300; ++next)
                              links += "<a href=\"/p/" + std::to_string(next) + "\">p</a> ";
                          response.set_content(links, "text/html");
                      });
    server.start();
    FreshRun fresh;
    auto& [folder, events, state, run] = fresh;
    run.settings.crawl.connections = 4;
    std::size_t most_in_hand = 0;
    run.page_crawled = [&](const Text&) {
        const std::optional<RunRecord> record = run.store().journal().recorded_run();
        ASSERT_TRUE(record);
        most_in_hand = std::max(most_in_hand, pages_in_hand(record->page_in_hand).size());
    };
    ASSERT_TRUE(prepare_run(run, server.url("/p/1")));
    crawl_run(run);
    // /p/1, /p/4-7, /p/16-31, /p/64-127 and /p/256-299, the start page twice, and robots.txt
    EXPECT_EQ(server.request_count(), 131u);
    EXPECT_LE(most_in_hand, 4u);
}
