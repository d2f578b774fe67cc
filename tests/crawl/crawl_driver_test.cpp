#include <gtest/gtest.h>

#include <algorithm>

#include "common/net/http.h"
#include "common/text/charset.h"
#include "crawler/crawl/control_names.h"
#include "crawler/crawl/crawl_driver.h"
#include "crawler/crawl/url_store.h"
#include "tests/crawl/fake_run_view.h"
#include "tests/crawl/program_folder.h"
#include "tests/servers/site_server.h"
#include "tests/servers/test_ca.h"
#include "tests/servers/unwritable_file.h"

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

struct Row {
    Text url;
    Text state;
    bool operator==(const Row&) const = default;
};

class CrawlRun : public testing::Test {
protected:
    ProgramFolder folder;
    SiteServer site{link_site()};
    FakeRunView view;
    RunState state;
    RunContext run{.view = view, .state = state, .program_dir = folder.dir()};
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
        view.texts[std::string(control::start_url)] = input;
        ASSERT_TRUE(prepare_run(run, input));
        crawl_run(run);
    }

    std::vector<Row> rows() {
        std::vector<Row> found;
        db_query_rows(folder.database(), "select url, state from url order by id",
                      [&found](const TextList& columns) {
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

TEST_F(CrawlRun, StoresEverySameSiteUrlOnceAndFetchesOnlyThose) {
    start("127.0.0.1:" + std::to_string(site.port()));
    Text base = site.base();
    EXPECT_EQ(urls(), (std::vector<Text>{base, base + "/news/a.html", base + "/about.html",
                                         base + "/abs.html", base + "/news/b.html",
                                         base + "/c.html", base + "/", base + "/d.html"}));
    for (const Row& row : rows())
        EXPECT_EQ(row.state, "1") << row.url;
    EXPECT_EQ(requested_paths(),
              (std::vector<std::string>{"/", "/about.html", "/abs.html", "/c.html", "/d.html",
                                        "/news/a.html", "/news/b.html"}));
}

TEST_F(CrawlRun, EndsWithTheAnalysisAndTheCaptionsOfTheEnd) {
    start(site.url("/d.html"));
    EXPECT_EQ(analysis_calls, 1);
    EXPECT_EQ(view.texts[std::string(control::start_button)], "正在执行url分析.."_gbk);
    EXPECT_TRUE(view.enabled[std::string(control::start_button)]);
    EXPECT_EQ(view.texts[std::string(control::pending_label)], "");
    EXPECT_EQ(view.texts[std::string(control::crawling_label)], "");
    EXPECT_EQ(view.captions_of(control::crawling_label).front(),
              "正在采集："_gbk + site.url("/d.html"));
    EXPECT_EQ(view.captions_of(control::pending_label).front(), "未采集url库存：1"_gbk);
    EXPECT_EQ(state.crawl_busy, 0);
    EXPECT_EQ(state.stop_requested, 0);
}

TEST_F(CrawlRun, ClearsTheBusyFlagItselfWithoutAnAnalysis) {
    run.analysis = nullptr;
    start(site.url("/d.html"));
    EXPECT_EQ(state.crawl_busy, 0);
}

TEST_F(CrawlRun, LogsTheFoundLinksWhenProgressIsShown) {
    view.checked.insert(std::string(control::show_progress));
    start(site.url("/news/a.html"));
    Text log = view.appended[std::string(control::progress_log)];
    EXPECT_NE(log.find(site.url("/news/b.html") + "\r\n" + site.url("/c.html") + "\r\n"),
              Text::npos)
        << log;
}

TEST_F(CrawlRun, StopPressStoresTheLinksOfThePageInHandThenAnalyses) {
    view.on_caption = [this](std::string_view control, const Text&) {
        if (control == control::pending_label)
            state.stop_requested = 1;
    };
    start(site.url("/"));
    EXPECT_EQ(site.requested(), (std::vector<std::string>{"/"}));
    EXPECT_EQ(rows().size(), 4u); // the start URL and the three same-site links of the home page
    EXPECT_EQ(analysis_calls, 1);
    EXPECT_EQ(state.stop_requested, 0);
}

TEST_F(CrawlRun, DatabaseThatStopsOpeningEndsTheRunWithAMessage) {
    view.on_caption = [this](std::string_view control, const Text&) {
        if (control != control::pending_label)
            return;
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(folder.dir() / (std::string("data.mdb") + suffix));
    };
    start(site.url("/"));
    EXPECT_TRUE(run.database_failed);
    EXPECT_EQ(site.requested(), (std::vector<std::string>{"/"}));
    EXPECT_EQ(view.texts[std::string(control::stop_label)], database_failed_message());
    EXPECT_EQ(analysis_calls, 1);
    EXPECT_EQ(state.crawl_busy, 0);
}

TEST_F(CrawlRun, StartUrlAlreadyPendingIsNotInsertedTwice) {
    url_clear(folder.database());
    url_add_if_new(folder.database(), site.url("/d.html"), 0);
    view.texts[std::string(control::start_url)] = site.url("/d.html");
    crawl_run(run);
    EXPECT_EQ(rows(), (std::vector<Row>{{site.url("/d.html"), "1"}}));
    // fetched once as the start page and once more when it came up as the pending row
    EXPECT_EQ(site.requested(), (std::vector<std::string>{"/d.html", "/d.html"}));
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
    EXPECT_EQ(utf8.requested(), (std::vector<std::string>{"/", "/", "/%E6%96%B0%E9%97%BB.html"}));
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
    EXPECT_EQ(urls(), (std::vector<Text>{"HTTPS://127.0.0.1:1/"}));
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

TEST_F(CrawlRun, PrepareMakesTheFoldersAndEmptiesTheTable) {
    url_add_if_new(folder.database(), "http://old.test/", 0);
    state.stop_requested = 1;
    ASSERT_TRUE(prepare_run(run, "http://www.Example.com:8080/news/"));
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(run.site_article_dir, folder.dir() / "articles" / "www.example.com");
    EXPECT_TRUE(fs::is_directory(run.site_article_dir));
    EXPECT_EQ(state.stop_requested, 0);
    EXPECT_TRUE(prepare_run(run, "http://www.Example.com:8080/news/")); // existing folders are fine
}

TEST_F(CrawlRun, PrepareRefusesInputWithoutAHostAndChangesNothing) {
    url_add_if_new(folder.database(), "http://old.test/", 0);
    for (const Text& input : {Text(), Text("http://"), Text("https:///x"), Text("http://../"),
                              Text("."), Text(".."), Text("   ")})
        EXPECT_FALSE(prepare_run(run, input)) << input;
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_FALSE(fs::exists(folder.dir() / "articles"));
}

// The rows of another run must not pass for this run's result.
TEST_F(CrawlRun, PrepareRefusesADatabaseThatCannotBeWritten) {
    url_add_if_new(folder.database(), "http://old.test/", 0);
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
