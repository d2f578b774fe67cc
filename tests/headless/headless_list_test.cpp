// Headless list runs (--list FILE): the URLs of a file fetched once each, none of their links
// followed, the file's bad lines named, and the run continued after a kill.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "common/text/charset.h"
#include "tests/servers/program_run.h"
#include "tests/servers/site_server.h"
#include "tests/servers/test_server.h"
#include "tests/support/database_query.h"
#include "tests/support/files.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_folder.h"

namespace {
namespace fs = std::filesystem;

// Every page links on: a list run must not follow any of it.
std::map<std::string, std::string> linked_site() {
    return {
        {"/", R"html(<a href="/a.html">a</a> <a href="/hidden.html">h</a>)html"},
        {"/a.html", R"html(<a href="/hidden.html">h</a> <a href="/b.html">b</a>)html"},
        {"/b.html", R"html(<a href="/deeper.html">d</a>)html"},
        {"/hidden.html", "never asked"},
    };
}

class ListRun : public testing::Test {
protected:
    ProgramFolder folder;
    TempFolder user_data;
    SiteServer site{linked_site()};
    SiteServer other{{{"/c.html", R"html(<a href="/more.html">m</a>)html"}}};
    fs::path program = folder.dir() / "sitecrawler";
    fs::path list = folder.dir() / "list.txt";

    void SetUp() override {
        ::setenv("XDG_DATA_HOME", user_data.path().c_str(), 1);
        fs::copy_file(SITECRAWLER_PROGRAM, program);
        write_whole_file(folder.dir() / "set.ini", "[settings]\nlink_retry_wait_ms=0-0\n");
    }

    ProgramOutcome run(const std::vector<std::string>& args) {
        ProgramOutcome outcome =
            finish_program(spawn_program(program, args, folder.dir()), folder.dir(), 30);
        if (outcome.status == -1)
            ADD_FAILURE() << "sitecrawler did not end";
        return outcome;
    }

    std::string other_url(const std::string& path) const {
        return "http://other.localhost:" + std::to_string(other.port()) + path;
    }

    // Whether a write of the run took `url` (its row no longer pending) within a minute.
    bool wait_until_taken(const std::string& url) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (DatabaseQuery(folder.database())
                   .number("select count(*) from url where state = 1 and url = '" + url + "'") <
               1) {
            if (std::chrono::steady_clock::now() > give_up)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::set<std::string> table_urls() {
        std::set<std::string> urls;
        DatabaseQuery(folder.database()).rows("select url from url", [&urls](const TextList& row) {
            urls.insert(gbk_to_utf8(row.at(0)));
            return true;
        });
        return urls;
    }

    static std::multiset<std::string> requested(SiteServer& server) {
        const std::vector<std::string> paths = server.requested();
        return {paths.begin(), paths.end()};
    }
};

// A URL of another host stays in the list: each URL is checked on its own.
TEST_F(ListRun, FetchesEachListedUrlOnceAndNamesEveryBadLineOnce) {
    write_whole_file(list, "\xEF\xBB\xBF# the pages to check\n" + site.base() + "\n  " +
                               site.url("/a.html") + "  \r\n\nftp://127.0.0.1/x\n" + site.url("/") +
                               "\n" + other_url("/c.html") + "\nwww.example.localhost/page\n" +
                               site.url("/a.html") + "\n");
    const ProgramOutcome outcome = run({"--headless", "--fresh", "--list", list.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (const std::string& message :
         {std::string("sitecrawler: URL列表第5行不是http或https网址：ftp://127.0.0.1/x"),
          "sitecrawler: URL列表第6行重复：" + site.url("/"),
          std::string("sitecrawler: URL列表第8行不是http或https网址：www.example.localhost/page"),
          "sitecrawler: URL列表第9行重复：" + site.url("/a.html")})
        EXPECT_EQ(occurrences(outcome.err, message + "\n"), 1u) << message << "\n" << outcome.err;
    EXPECT_EQ(occurrences(outcome.err, "URL列表第"), 4u) << outcome.err;
    EXPECT_EQ(requested(site), (std::multiset<std::string>{"/robots.txt", "/", "/a.html"}));
    EXPECT_EQ(requested(other), (std::multiset<std::string>{"/c.html"}));
    EXPECT_EQ(table_urls(),
              (std::set<std::string>{site.url("/"), site.url("/a.html"), other_url("/c.html")}));
    for (const std::string& url : table_urls())
        EXPECT_NE(outcome.out.find(url), std::string::npos) << outcome.out; // each one listed
}

TEST_F(ListRun, ReadsAGbkFile) {
    write_whole_file(list, utf8_to_gbk("# 待检查的网址\n" + site.url("/b.html") + "\n新闻页\n"));
    const ProgramOutcome outcome = run({"--headless", "--fresh", "--list", list.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(occurrences(outcome.err, "sitecrawler: URL列表第3行不是http或https网址：新闻页\n"),
              1u)
        << outcome.err;
    EXPECT_EQ(requested(site), (std::multiset<std::string>{"/robots.txt", "/b.html"}));
}

// Refused before any request, as a wrong command line.
TEST_F(ListRun, AListThatGivesNoUrlIsRefused) {
    write_whole_file(folder.dir() / "bad.txt", "# nothing\nnot a url\n");
    const std::string missing = (folder.dir() / "missing.txt").string();
    const std::string bad = (folder.dir() / "bad.txt").string();
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--headless", "--list", missing}, "sitecrawler: 无法读取URL列表：" + missing},
        {{"--headless", "--list", folder.dir().string()},
         "sitecrawler: 无法读取URL列表：" + folder.dir().string()},
        {{"--headless", "--list", bad}, "sitecrawler: URL列表中没有网址：" + bad},
        {{"--headless", "--list", bad, site.base()}, "--list and a URL exclude each other"},
        {{"--headless", "--list"}, "--list wants a file name"},
    };
    for (const auto& test : cases) {
        const ProgramOutcome outcome = run(test.args);
        EXPECT_EQ(outcome.status, 2) << test.message;
        EXPECT_NE(outcome.err.find(test.message), std::string::npos) << outcome.err;
    }
    EXPECT_TRUE(site.requested().empty());
}

// The record knows the run was a list: continued, it follows no link either, and a crawl of the
// first URL is another run.
TEST_F(ListRun, ResumeContinuesAListRunKilledWhileAPageIsInFlight) {
    write_whole_file(list, site.url("/") + "\n" + site.url("/b.html") + "\n" + site.url("/a.html") +
                               "\n");
    site.server().hold([](const httplib::Request& request) { return request.path == "/b.html"; },
                       1);
    const pid_t pid =
        spawn_program(program, {"--headless", "--fresh", "--list", list.string()}, folder.dir());
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(site.server().wait_until_held(std::chrono::seconds(60)));
    // The request goes out before the write that stores "/" and takes /b.html: the kill waits
    // for that write, so that the continued run has "/" done and /b.html in hand.
    ASSERT_TRUE(wait_until_taken(site.url("/b.html")));
    kill(pid, SIGKILL);
    EXPECT_EQ(finish_program(pid, folder.dir(), 30).status, -1); // killed
    site.server().release();

    EXPECT_EQ(run({"--headless", "--resume", site.url("/")}).status, 2);
    const ProgramOutcome resumed = run({"--headless", "--resume", "--list", list.string()});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(table_urls(),
              (std::set<std::string>{site.url("/"), site.url("/b.html"), site.url("/a.html")}));
    const std::multiset<std::string> paths = requested(site);
    EXPECT_EQ(paths.count("/"), 1u);
    EXPECT_EQ(paths.count("/a.html"), 1u);
    EXPECT_EQ(paths.count("/hidden.html") + paths.count("/deeper.html"), 0u);
}
} // namespace
