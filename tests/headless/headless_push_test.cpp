// --push after the analysis of a headless run: exactly the indexable, not-indexed URLs go to the
// fake engine, a second run the same day sends nothing, and the token shows nowhere.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/headless/parse_options.h"
#include "tests/servers/program_run.h"
#include "tests/servers/push_engine.h"
#include "tests/servers/search_engine.h"
#include "tests/servers/site_server.h"
#include "tests/support/database_query.h"
#include "tests/support/files.h"
#include "tests/support/program_folder.h"

using namespace sitecrawler;

using namespace engine_pages;
namespace fs = std::filesystem;

namespace {
constexpr const char* token = "T0kEnOfTheOwner";

// A page whose text (over 20 characters, its own) lets it be indexed.
std::string page(const std::string& words, const std::string& more = "") {
    return "<html><head><title>" + words + "</title>" + more + "</head><body><p>" + words +
           "：这一页的正文足够长，可以被搜索引擎收录。</p></body></html>";
}

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
} // namespace

TEST(HeadlessPushOptions, ThePushFollowsTheAnalysis) {
    HeadlessOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--push", "--push-unknown", "a.test"}, options, error));
    EXPECT_TRUE(options.push && options.push_unknown);
    HeadlessOptions dry_run;
    ASSERT_TRUE(parse({"--push-dry-run=d.txt", "a.test"}, dry_run, error));
    EXPECT_EQ(dry_run.push_dry_run, "d.txt");
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--push", "--push-dry-run", "d.txt"}, "--push and --push-dry-run exclude each other"},
        {{"--push", "--crawl-only"},
         "--push and --push-dry-run want the analysis, not --crawl-only"},
        {{"--push-unknown"}, "--push-unknown wants --push or --push-dry-run"},
        {{"--push-dry-run"}, "--push-dry-run wants a file name"},
    };
    for (const auto& [args, message] : refused) {
        HeadlessOptions ignored;
        EXPECT_FALSE(parse(args, ignored, error)) << args.front();
        EXPECT_EQ(error, message);
    }
}

class HeadlessPush : public testing::Test {
protected:
    ProgramFolder folder;
    SiteServer site{
        {{"/", page("首页", "") + R"(<a href="/a.html">a</a><a href="/in.html">i</a>
                         <a href="/hidden.html">h</a><a href="/missing.html">m</a>)"},
         {"/a.html", page("甲页")},
         {"/in.html", page("已收录的页")},
         {"/hidden.html", page("不让收录", R"(<meta name="robots" content="noindex">)")}}};
    FakeSearchEngine search;
    FakePushEngine push_engine;
    fs::path program = folder.dir() / "sitecrawler";

    void SetUp() override {
        search.start();
        push_engine.start();
        fs::copy_file(SITECRAWLER_PROGRAM, program);
        search.answer_index_default(no_results_page("x"));
        search.answer_index(
            site.url("/in.html"),
            results_page({ordinary_block(site.url("/in.html").substr(7), gbk("2024年5月3日"))}));
        write_settings("baidu_push_url=" + push_engine.baidu_url() + "\nsite=" + site.base() +
                       "\ntoken=" + token + "\n");
    }

    void write_settings(const std::string& push_section) {
        std::ofstream(folder.dir() / "set.ini", std::ios::binary)
            << "[settings]\nlink_retry_wait_ms=0-0\nindex_wait_ms=0-0\nsearch_results_page="
            << search.address() << "\n[push]\n"
            << push_section;
    }

    // bounded: a run here takes well under a second
    ProgramOutcome run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--headless", "--fresh", "--index"});
        args.push_back(site.base() + "/");
        return run_program(program, args, folder.dir(), 30);
    }

    // Every file of the folder but set.ini (which the user gave the token) and the program.
    void expect_no_token_in_files() {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.dir())) {
            if (entry.is_regular_file() && entry.path().filename() != "set.ini" &&
                entry.path() != program) {
                EXPECT_FALSE(holds(read_whole_file(entry.path()), token)) << entry.path();
            }
        }
    }
};

TEST_F(HeadlessPush, PushesTheIndexableNotIndexedURLsOnce) {
    const fs::path dead_links = folder.dir() / "d.txt", sitemap = folder.dir() / "s.xml";
    const ProgramOutcome first =
        run({"--push", "--dead-links", dead_links.string(), "--sitemap-out", sitemap.string()});
    ASSERT_EQ(first.status, 0) << first.err;
    // Beside the push, the files for the webmaster tools of the same run.
    EXPECT_EQ(read_whole_file(dead_links), site.url("/missing.html") + "\n");
    const std::string map = read_whole_file(sitemap);
    for (const char* path : {"/", "/a.html", "/in.html"})
        EXPECT_TRUE(holds(map, "<loc>" + site.url(path) + "</loc>")) << map;
    EXPECT_FALSE(holds(map, "hidden")) << map;
    ASSERT_EQ(push_engine.requests().size(), 1u) << first.err;
    EXPECT_EQ(push_engine.batches().front(),
              (std::vector<std::string>{site.url("/"), site.url("/a.html")}));
    EXPECT_TRUE(holds(first.err, "百度推送第1批：发送2个，接受2个，今日剩余配额99998个"))
        << first.err;
    EXPECT_TRUE(holds(first.err, "百度：已推送2个，失败0个，未推送0个")) << first.err;

    // The run after the push tells what became of the URLs pushed: its changes are those since
    // the run that pushed them (a later run's would be those since this one).
    const fs::path dry_run = folder.dir() / "due.txt";
    const fs::path changes = folder.dir() / "changes.csv";
    const ProgramOutcome second =
        run({"--push-dry-run", dry_run.string(), "--changes", changes.string()});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(read_whole_file(dry_run), "");
    const ProgramOutcome third = run({"--push"});
    ASSERT_EQ(third.status, 0) << third.err;
    EXPECT_EQ(push_engine.requests().size(), 1u);
    EXPECT_TRUE(holds(third.err, "没有需要推送的未收录链接")) << third.err;
    Text pushed_on;
    ASSERT_TRUE(
        DatabaseQuery(folder.dir() / "history.mdb")
            .rows("SELECT substr(time, 1, 10) FROM push_record LIMIT 1", [&](const TextList& row) {
                pushed_on = row.at(0);
                return false;
            }));
    EXPECT_TRUE(holds(read_whole_file(changes),
                      "已推送（" + pushed_on + "），仍未收录," + site.url("/a.html") + ",,否\r\n"))
        << read_whole_file(changes);
    for (const ProgramOutcome* outcome : {&first, &second, &third})
        EXPECT_FALSE(holds(outcome->out + outcome->err, token));
    expect_no_token_in_files();
}

TEST_F(HeadlessPush, TheDryRunSendsNothing) {
    const fs::path dry_run = folder.dir() / "due.txt";
    const ProgramOutcome outcome = run({"--push-dry-run", dry_run.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read_whole_file(dry_run), site.url("/") + "\n" + site.url("/a.html") + "\n");
    EXPECT_TRUE(push_engine.requests().empty());
}

// A refused batch ends the run with 1 and its message, which names the address without the token;
// the token may come from the environment instead of set.ini.
TEST_F(HeadlessPush, ARefusedBatchFailsTheRun) {
    write_settings("baidu_push_url=" + push_engine.baidu_url() + "\nsite=" + site.base() + "\n");
    push_engine.answer_next(RawReply::http("502 Bad Gateway", ""));
    setenv("SITECRAWLER_PUSH_TOKEN", token, 1);
    const ProgramOutcome outcome = run({"--push"});
    unsetenv("SITECRAWLER_PUSH_TOKEN");
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    ASSERT_EQ(push_engine.requests().size(), 1u);
    EXPECT_TRUE(holds(push_engine.requests().front().head, std::string("token=") + token));
    EXPECT_TRUE(holds(outcome.err, "推送接口服务器错误（502）：" + push_engine.baidu_url() +
                                       "?site=http%3A%2F%2F127.0.0.1%3A" +
                                       std::to_string(site.port())))
        << outcome.err;
    EXPECT_FALSE(holds(outcome.out + outcome.err, token));
    expect_no_token_in_files();
}

// Without a site and token (nor an IndexNow key) --push is refused before any request.
TEST_F(HeadlessPush, NoChannelRefusesTheStart) {
    write_settings("baidu_push_url=" + push_engine.baidu_url() + "\n");
    const ProgramOutcome outcome = run({"--push"});
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    EXPECT_TRUE(holds(outcome.err, "没有可用的推送通道")) << outcome.err;
    EXPECT_TRUE(site.requested().empty());
}
