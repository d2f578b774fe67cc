// An end-to-end run of the built sitecrawler without a window: every analysis option on, against
// the fake search engine and article site, from a throw-away program folder.
#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "common/text/time_text.h"
#include "crawler/analysis/originality.h"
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

using Outcome = ProgramOutcome;

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
} // namespace

class HeadlessAnalysisTest : public AnalysisTest {
protected:
    void SetUp() override {
        AnalysisTest::SetUp();
        fs::remove_all(folder.path() / "articles");
        fs::copy_file(SITECRAWLER_PROGRAM, program);
        fs::copy_file(empty_database_file(), folder.path() / "data.mdb");
        std::ofstream(folder.path() / "set.ini", std::ios::binary)
            << "[settings]\nsearch_results_page=" << engine.address()
            << "\nindex_wait_ms=0-0\npiece_wait_ms=0-0\nlink_retry_wait_ms=0-0\n";

        site.add_raw("/", "<html><body><a href=\"" + site.url("/a.html") + "\">a</a> <a href=\"" +
                              site.url("/b.html") + "\">b</a> <a href=\"" + site.url("/c.html") +
                              "\">c</a></body></html>");
        add_article("/a.html", "甲文章", 200);
        add_article("/b.html", "乙文章", 400, true);
        add_article("/c.html", "丙文章", 60);
        engine.answer_index_default(results_page({}));
        engine.answer_index(
            site.url("/a.html"),
            results_page({ordinary_block("127.0.0.1/a.html", gbk("2024年5月3日"))}));
        engine.answer_piece_default(sentence_page({chinese_bytes(20)}));
        // The third of b's six pieces is found elsewhere (a has no piece like it).
        engine.answer_piece(gbk(article_pages::chinese_prose(400)).substr(152, 76),
                            sentence_page({chinese_bytes(40)}));
    }

    fs::path program = folder.path() / "sitecrawler";
};

// The two collect boxes exclude each other as clicks on them do: the later one stays checked.
TEST_F(HeadlessAnalysisTest, EveryOptionTakesEffect) {
    const Outcome outcome =
        run_program(program,
                    {"--headless", "--index", "--status", "--collect-unindexed", "--collect-all",
                     "--originality", "--progress", "--min-words", "50", site.url("/")},
                    folder.path());
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    const fs::path articles = folder.path() / "articles" / "127.0.0.1";
    EXPECT_EQ(read_whole_file(articles / "原创度1甲文章.txt"),
              gbk(article_pages::chinese_prose(200)) + "\r\n");
    EXPECT_EQ(read_whole_file(articles / "原创度0.3333乙文章.txt"),
              gbk(article_pages::chinese_prose(400)) + "\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(articles), fs::directory_iterator()), 2);

    const auto date = parse_date_time(gbk("2024年5月3日"));
    ASSERT_TRUE(date);
    const std::string shown_date = gbk_to_utf8(时间_到文本(*date, time_layout_date));
    EXPECT_TRUE(has(outcome.out, "序号\t链接\t收录状态\t快照\t状态码\n")) << outcome.out;
    EXPECT_TRUE(has(outcome.out, "\t" + site.url("/a.html") + "\t是\t" + shown_date + "\t200\n"))
        << outcome.out;
    EXPECT_TRUE(has(outcome.out, "\t" + site.url("/b.html") + "\t否\t\t200\n")) << outcome.out;

    EXPECT_TRUE(has(outcome.err, "正在分析" + site.url("/c.html"))) << outcome.err;
    EXPECT_TRUE(has(outcome.err, "已采集文章：甲文章，原创度=1\n")) << outcome.err;
    EXPECT_TRUE(has(outcome.err, "已采集文章：乙文章，原创度=0.3333\n")) << outcome.err;
    EXPECT_TRUE(has(outcome.err, "分析进度：100%")) << outcome.err;

    Text piaohong;
    DatabaseQuery(folder.path() / "data.mdb")
        .rows("select piaohong from url where url = '" + site.url("/b.html") + "'",
              [&piaohong](const TextList& row) {
                  piaohong = row.at(0);
                  return false;
              });
    EXPECT_EQ(piaohong, "1");
}

// The export holds what the analysis wrote to the table: b's title, word count, originality and
// highlights after its list cells.
TEST_F(HeadlessAnalysisTest, TheExportHoldsTheArticleColumnsOfTheTable) {
    const fs::path file = folder.path() / "result.csv";
    const Outcome outcome =
        run_program(program,
                    {"--headless", "--index", "--status", "--collect-all", "--originality",
                     "--min-words", "50", "--export", file.string(), site.url("/")},
                    folder.path());
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    TextList stored;
    DatabaseQuery(folder.path() / "data.mdb")
        .rows("select title, zishu, yuanchuangdu, piaohong from url where url = '" +
                  site.url("/b.html") + "'",
              [&stored](const TextList& row) {
                  stored = row;
                  return false;
              });
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0], gbk("乙文章"));
    EXPECT_EQ(stored[2], "0.3333");
    const std::string line = "," + site.url("/b.html") + ",否,,200,乙文章," +
                             gbk_to_utf8(stored[1]) + ",0.3333," + gbk_to_utf8(stored[3]) + "," +
                             site.url("/") + ",";
    EXPECT_TRUE(has(read_whole_file(file), line)) << read_whole_file(file);
}

// A file where the site's article folder should be: the run names every article file it could not
// write, logs none as collected, keeps the rows' article columns and fails.
TEST_F(HeadlessAnalysisTest, ArticleFilesThatCannotBeWrittenFailTheRun) {
    const fs::path articles = folder.path() / "articles" / "127.0.0.1";
    fs::create_directories(articles.parent_path());
    std::ofstream(articles) << "a file, not a folder";
    const Outcome outcome = run_program(program,
                                        {"--headless", "--index", "--collect-all", "--progress",
                                         "--min-words", "50", site.url("/")},
                                        folder.path());
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_TRUE(has(outcome.err, "无法写入文件：" + (articles / "甲文章.txt").string() + "\n"))
        << outcome.err;
    EXPECT_TRUE(has(outcome.err, "无法写入文件：" + (articles / "乙文章.txt").string() + "\n"))
        << outcome.err;
    EXPECT_FALSE(has(outcome.err, "已采集")) << outcome.err;
    EXPECT_TRUE(has(outcome.out, "\t" + site.url("/b.html") + "\t否\t")) << outcome.out;

    Text title;
    DatabaseQuery(folder.path() / "data.mdb")
        .rows("select title from url where url = '" + site.url("/a.html") + "'",
              [&title](const TextList& row) {
                  title = row.at(0);
                  return false;
              });
    EXPECT_EQ(title, gbk("甲文章"));
}

// A pattern of section engine that does not compile: exit 2 with the key named, the table of the
// last run untouched.
TEST_F(HeadlessAnalysisTest, ABadEnginePatternIsRefusedBeforeTheRun) {
    std::ofstream(folder.path() / "set.ini", std::ios::app) << "[engine]\nresult_block=<div (.*?\n";
    UrlStore(folder.path() / "data.mdb").queue().add_if_new("http://last.test/", 1);
    const Outcome outcome =
        run_program(program, {"--headless", "--index", site.url("/")}, folder.path());
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(has(outcome.err, "[engine]的result_block不是有效的正则表达式")) << outcome.err;
    EXPECT_EQ(DatabaseQuery(folder.path() / "data.mdb").number("select count(*) from url"), 1);
    EXPECT_TRUE(engine.index_queries().empty());
}

namespace {
// The table and the article files a run left, as text to compare.
std::string run_results(const fs::path& folder) {
    std::string results;
    DatabaseQuery(folder / "data.mdb")
        .rows("select url, shoulu, kuaizhao, zhuangtai, title, yuanchuangdu, zishu, "
              "piaohong from url order by url",
              [&results](const TextList& row) {
                  for (const Text& cell : row)
                      results += gbk_to_utf8(cell) + "|";
                  results += "\n";
                  return true;
              });
    for (const auto& file : fs::directory_iterator(folder / "articles" / "127.0.0.1"))
        results += file.path().filename().string() + ": " + read_whole_file(file.path()) + "\n";
    return results;
}

} // namespace

// The engine turns to its verification page mid-run: the message once, the same query retried
// after growing pauses until it is answered, and in the end the table, list and files of a run
// without the episode. No row says "否": no answer of this engine means that.
TEST_F(HeadlessAnalysisTest, AVerificationEpisodeMidRunChangesNoResult) {
    engine.answer_index_default(results_page({ordinary_block("www.other.com/", "2024-1-1")}));
    std::ofstream(folder.path() / "set.ini", std::ios::app) << "verification_retry_ms=1\n";
    const std::vector<std::string> args = {
        "--headless",    "--index",     "--status", "--collect-all",
        "--originality", "--min-words", "50",       site.url("/")};
    const Outcome calm = run_program(program, args, folder.path());
    ASSERT_EQ(calm.status, 0) << calm.err;
    const std::string calm_results = run_results(folder.path());
    const std::size_t queries = engine.query_count();

    fs::remove_all(folder.path() / "articles");
    engine.verify_after(queries / 2);
    engine.recover_after_answers(3);
    const Outcome episode = run_program(program, args, folder.path());
    ASSERT_EQ(episode.status, 0) << episode.err;

    EXPECT_EQ(run_results(folder.path()), calm_results);
    EXPECT_EQ(episode.out, calm.out);
    EXPECT_FALSE(has(calm_results, "|否|")) << calm_results;
    EXPECT_EQ(occurrences(episode.err, "百度可能已经出验证码了"), 1u) << episode.err;
    EXPECT_EQ(occurrences(episode.err, "次重新查询"), 3u) << episode.err;
    EXPECT_TRUE(has(episode.err, "共查询百度" + std::to_string(queries + 3) + "次")) << episode.err;
    EXPECT_EQ(engine.query_count(), 2 * queries + 3);
}

TEST_F(HeadlessAnalysisTest, ABadScopePatternIsRefusedEvenForACrawlAlone) {
    std::ofstream(folder.path() / "set.ini", std::ios::app) << "exclude_pattern=a(b\n";
    const Outcome outcome = run_program(program, {"--crawl-only", site.url("/")}, folder.path());
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(has(outcome.err, "[settings]的exclude_pattern不是有效的正则表达式")) << outcome.err;
    EXPECT_TRUE(site.server().requests().empty());
}

// The engine's no-results page answers a sentence query: every piece of an article found
// nowhere is sent once, and the article is wholly original, its file named so.
TEST_F(HeadlessAnalysisTest, APieceFoundNowhereIsSentOnceAndTheArticleGetsItsOriginality) {
    site.add_raw("/", "<html><body><a href=\"/b.html\">b</a></body></html>");
    const Text prose = gbk(article_pages::chinese_prose(400));
    for (const Text& piece : split_into_pieces(prose))
        engine.answer_piece(piece, no_results_page(piece));
    const Outcome outcome = run_program(program,
                                        {"--headless", "--index", "--collect-all", "--originality",
                                         "--min-words", "50", site.url("/")},
                                        folder.path());
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(engine.piece_queries().size(), split_into_pieces(prose).size());
    EXPECT_EQ(read_whole_file(folder.path() / "articles" / "127.0.0.1" / "原创度1乙文章.txt"),
              prose + "\r\n");
}

// A second run over the same site leaves each article once in its file; a text that changed
// since is appended.
TEST_F(HeadlessAnalysisTest, ASecondRunDoesNotAppendTheSameArticleAgain) {
    const std::vector<std::string> args = {"--headless",  "--index", "--collect-all",
                                           "--min-words", "50",      site.url("/")};
    const fs::path articles = folder.path() / "articles" / "127.0.0.1";
    const std::string a_text = gbk(article_pages::chinese_prose(200));
    const std::string b_text = gbk(article_pages::chinese_prose(400));
    for (int run = 1; run <= 2; ++run) {
        const Outcome outcome = run_program(program, args, folder.path());
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(read_whole_file(articles / "甲文章.txt"), a_text + "\r\n") << run;
        EXPECT_EQ(read_whole_file(articles / "乙文章.txt"), b_text + "\r\n") << run;
    }

    const std::string changed = article_pages::chinese_prose(240);
    site.add("/a.html", ArticlePage{"甲文章", {"甲文章"}, changed});
    ASSERT_EQ(run_program(program, args, folder.path()).status, 0);
    EXPECT_EQ(read_whole_file(articles / "甲文章.txt"), a_text + "\r\n" + gbk(changed) + "\r\n");
    EXPECT_EQ(read_whole_file(articles / "乙文章.txt"), b_text + "\r\n");
}

namespace {
// Ignores SIGXFSZ while it lives, so that a child started meanwhile ignores it too: a write past
// its file size limit then fails (EFBIG) instead of ending it.
class IgnoredFileSizeSignal {
public:
    IgnoredFileSizeSignal() : saved_(std::signal(SIGXFSZ, SIG_IGN)) {}
    ~IgnoredFileSizeSignal() { std::signal(SIGXFSZ, saved_); }
    IgnoredFileSizeSignal(const IgnoredFileSizeSignal&) = delete;
    IgnoredFileSizeSignal& operator=(const IgnoredFileSizeSignal&) = delete;

private:
    void (*saved_)(int);
};
} // namespace

// The database stops taking writes while the start page is in flight (the program may write no
// file beyond the size its log has then): the crawl ends there, and nothing follows it.
TEST_F(HeadlessAnalysisTest, ADatabaseThatFailsMidCrawlEndsTheRunThere) {
    // No request is sent ahead of its turn with a pause between pages.
    std::ofstream(folder.path() / "set.ini", std::ios::app) << "crawl_delay_ms=1\n";
    const IgnoredFileSizeSignal ignored;
    site.server().hold([](const httplib::Request& r) { return r.path == "/"; }, 1);
    const pid_t pid = spawn_program(program,
                                    {"--headless", "--index", "--status", "--collect-all",
                                     "--originality", "--min-words", "50", site.url("/")},
                                    folder.path());
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(site.server().wait_until_held(std::chrono::seconds(60)));
    const auto log_size = fs::file_size(folder.path() / "data.mdb-wal");
    const rlimit limit{log_size, log_size};
    EXPECT_EQ(prlimit(pid, RLIMIT_FSIZE, &limit, nullptr), 0);
    site.server().release();
    const Outcome outcome = finish_program(pid, folder.path());

    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_TRUE(has(outcome.err, "数据库无法打开，采集已停止！")) << outcome.err;
    EXPECT_FALSE(has(outcome.err, "共查询百度")) << outcome.err;
    EXPECT_FALSE(has(outcome.err, "个URL，已收录")) << outcome.err;
    EXPECT_EQ(site.server().request_count(), 2u); // robots.txt and the start page
    EXPECT_EQ(engine.query_count(), 0u);
    EXPECT_TRUE(fs::is_empty(folder.path() / "articles" / "127.0.0.1"));
    EXPECT_TRUE(outcome.out.empty()) << outcome.out;
}
