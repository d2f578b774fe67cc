// Headless runs of the built sitecrawler against the fake engine, one after another in one data
// folder: the engine's session kept in engine-cookies.txt and kept apart from the crawled site's
// cookies, the query budget held across runs, and the pace that the last run ended with.
#include <sys/stat.h>

#include <fstream>

#include "crawler/engine/engine_cookies.h"
#include "crawler/store/url_store.h"
#include "tests/analysis/analysis_fixture.h"
#include "tests/servers/program_run.h"
#include "tests/support/database_query.h"
#include "tests/support/files.h"
#include "tests/support/test_database.h"

using namespace sitecrawler;

using namespace engine_pages;
namespace fs = std::filesystem;

namespace {
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A site of three pages whose start page sets a cookie of its own, as a shop or a forum does.
class CookieSite {
public:
    CookieSite() {
        server.http().Get("/", [this](const httplib::Request&, httplib::Response& response) {
            response.set_header("Set-Cookie", "site=1; Path=/");
            response.set_content(R"(<a href=")" + server.url("/a.html") + R"(">a</a> <a href=")" +
                                     server.url("/b.html") + R"(">b</a>)",
                                 "text/html");
        });
        for (const char* path : {"/a.html", "/b.html"})
            server.http().Get(path, [](const httplib::Request&, httplib::Response& response) {
                response.set_content("<p>page</p>", "text/html");
            });
        server.start();
    }
    TestServer server;
};

bool any_cookie_holds(const std::vector<RecordedRequest>& requests, const std::string& part) {
    for (const RecordedRequest& request : requests)
        if (has(request.header("Cookie"), part))
            return true;
    return false;
}
} // namespace

class EngineSessionTest : public AnalysisTest {
protected:
    void SetUp() override {
        AnalysisTest::SetUp();
        fs::copy_file(SITECRAWLER_PROGRAM, program);
        fs::copy_file(empty_database_file(), folder.path() / "data.mdb");
        write_settings("");
        engine.answer_index_default(results_page({}));
        engine.issue_session_cookies();
    }

    void write_settings(const std::string& more) {
        std::ofstream(folder.path() / "set.ini", std::ios::binary)
            << "[settings]\nsearch_results_page=" << engine.address()
            << "\nindex_wait_ms=0-0\npiece_wait_ms=0-0\nlink_retry_wait_ms=0-0\n"
            << more;
    }

    ProgramOutcome run_index() {
        return run_program(program,
                           {"--headless", "--index", "--progress", cookie_site.server.url("/")},
                           folder.path());
    }

    fs::path cookies() const { return folder.path() / engine_cookies_file_name; }

    CookieSite cookie_site;
    fs::path program = folder.path() / "sitecrawler";
};

// The first run visits the engine's address, takes its cookie there and sends it with every
// query; the second run starts with the same session; with the file deleted the third starts a
// new one. The site never gets the engine's cookie and the engine never the site's, though both
// are on 127.0.0.1 (cookies know no ports).
TEST_F(EngineSessionTest, TheSessionIsKeptAcrossRunsAndApartFromTheSite) {
    ASSERT_EQ(run_index().status, 0);
    EXPECT_EQ(engine.home_visits(), 1u);
    EXPECT_EQ(engine.query_cookies(), std::vector<std::string>(3, "BAIDUID=1"));
    struct stat file {};
    ASSERT_EQ(stat(cookies().c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_TRUE(has(read_whole_file(cookies()), "\tBAIDUID\t1"));

    ASSERT_EQ(run_index().status, 0);
    EXPECT_EQ(engine.home_visits(), 2u);
    EXPECT_EQ(engine.query_cookies(), std::vector<std::string>(6, "BAIDUID=1"));

    fs::remove(cookies());
    ASSERT_EQ(run_index().status, 0);
    EXPECT_EQ(engine.query_cookies().back(), "BAIDUID=2");

    EXPECT_FALSE(any_cookie_holds(cookie_site.server.requests(), "BAIDUID"));
    EXPECT_TRUE(any_cookie_holds(cookie_site.server.requests(), "site=1")); // the site's kept
    EXPECT_FALSE(any_cookie_holds(engine.server().requests(), "site="));
}

// The warm-up visit comes before the first query and once a run.
TEST_F(EngineSessionTest, TheEnginesAddressIsVisitedOnceBeforeTheFirstQuery) {
    ASSERT_EQ(run_index().status, 0);
    const std::vector<RecordedRequest> requests = engine.server().requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().target, "/");
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const RecordedRequest& r) { return r.target == "/"; }),
              1);
}

// A file that is not ours is ignored with a line in the log, the run goes on with a new session
// and the file is written anew.
TEST_F(EngineSessionTest, ABrokenCookieFileIsIgnoredAndReplaced) {
    std::ofstream(cookies(), std::ios::binary) << "127.0.0.1\tTRUE\t/\tFALSE\tsoon\tBAIDUID\t1\n";
    const ProgramOutcome outcome = run_index();
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(has(outcome.err, "搜索引擎的cookie文件无法使用，已忽略并重新开始会话"))
        << outcome.err;
    EXPECT_EQ(engine.query_cookies().front(), "BAIDUID=1"); // the one set at the visit
    EXPECT_TRUE(read_cookie_file(cookies()).problem == std::nullopt);
}

// Five queries in any two seconds, counted over both runs: the second run waits, says until
// when, and the engine never sees a sixth query within two seconds of the first of five.
TEST_F(EngineSessionTest, TheBudgetHoldsAcrossTwoRuns) {
    write_settings("query_budget=5/2\n");
    ASSERT_EQ(run_index().status, 0);
    const ProgramOutcome second = run_index();
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(has(second.err, "查询已达上限，")) << second.err;
    EXPECT_TRUE(has(second.err, "继续\n")) << second.err;

    const auto times = engine.query_times();
    ASSERT_EQ(times.size(), 6u);
    for (std::size_t i = 0; i + 5 < times.size(); ++i)
        EXPECT_GE(times[i + 5] - times[i], std::chrono::seconds(2)) << i;
    EXPECT_LE(DatabaseQuery(folder.path() / "data.mdb").number("select count(*) from engine_query"),
              5);
}

TEST_F(EngineSessionTest, AMalformedBudgetRefusesTheRun) {
    write_settings("query_budget=5/2,\n");
    const ProgramOutcome outcome = run_index();
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(has(outcome.err, "set.ini中[settings]的query_budget格式不对")) << outcome.err;
    EXPECT_EQ(engine.server().request_count(), 0u);
}

// An episode doubles the pace; the run's history row keeps its queries, episode, the queries
// before it and the pace, and the next run starts at that pace.
TEST_F(EngineSessionTest, AnEpisodeIsRecordedAndTheNextRunStartsAtItsPace) {
    write_settings("verification_retry_ms=1\n");
    engine.verify_after(1);
    engine.recover_after_answers(1);
    const ProgramOutcome first = run_index();
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(has(first.err, "每小时查询百度")) << first.err;
    EXPECT_TRUE(has(first.err, "次，验证码1次，查询间隔为设定的2.0倍\n")) << first.err;

    ASSERT_EQ(run_index().status, 0);
    UrlStore store(folder.path() / "data.mdb");
    const std::vector<HistoryRun> runs = store.history().runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].queries, 4); // three rows and the one retried
    EXPECT_EQ(runs[0].episodes, 1);
    EXPECT_EQ(runs[0].queries_before_episode, 1);
    EXPECT_EQ(runs[0].pace, 2.0);
    EXPECT_EQ(runs[1].queries, 3);
    EXPECT_EQ(runs[1].episodes, 0);
    EXPECT_EQ(runs[1].queries_before_episode, std::nullopt);
    EXPECT_EQ(runs[1].pace, 2.0); // started at it, too few answers to ease it
}
