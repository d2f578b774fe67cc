// The built sitecrawler killed (SIGKILL) at chosen points of its crawl and its analysis, then
// continued with --resume to its end: the table, the result list and the article files end as
// those of a run that was never interrupted. Every kill waits for an event (a request held by the
// test's server, a line of the log, an article file), never for a time.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "tests/analysis/analysis_fixture.h"
#include "tests/servers/program_run.h"
#include "tests/support/database_query.h"
#include "tests/support/files.h"
#include "tests/support/test_database.h"

using namespace sitecrawler;
using namespace engine_pages;
namespace fs = std::filesystem;

namespace {

enum class Event {
    page_request,   // the `count`-th request of site path `what` is in flight
    index_query,    // the `count`-th index query (of the site path `what`; empty: any)
    sentence_query, // the `count`-th sentence query is in flight
    log_line,       // standard error holds `count` lines with `what`
    article_files,  // the article folder holds `count` files
};

struct KillAt {
    Event event;
    std::string what;
    std::size_t count;
};

struct KillCase {
    const char* name;
    std::vector<KillAt> kills; // one run each: the first started afresh, the next ones continued
};

void PrintTo(const KillCase& kill_case, std::ostream* out) {
    *out << kill_case.name;
}

using ArticleFiles = std::map<std::string, std::string>; // name: bytes

// Names and sizes: a failure shows which file differs without its GBK bytes.
std::string listing(const ArticleFiles& files) {
    std::string lines;
    for (const auto& [name, bytes] : files)
        lines += name + ": " + std::to_string(bytes.size()) + " bytes\n";
    return lines;
}

// Requests of a site page in a whole run: the crawl's, then the analysis's one GET for the
// status, the title and the article body.
constexpr std::size_t article_fetch = 2;

// Generous for a loaded machine: a whole run takes well under a second alone.
constexpr int event_deadline_seconds = 120;
constexpr int run_deadline_seconds = 180;

// Whether the child has ended; it stays a zombie for finish_program to collect.
bool has_ended(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// A page of the site: the article page builder's HTML with links after the article block.
std::string linked_page(const ArticlePage& page, const std::vector<std::string>& links) {
    std::string html = article_pages::page_html(page);
    std::string anchors = "<div class=\"links\">";
    for (const std::string& link : links)
        anchors += "<a href=\"" + link + "\">" + link + "</a> ";
    html.insert(html.rfind("</body>"), anchors + "</div>\n");
    return html;
}
} // namespace

class KillableRunTest : public AnalysisTest {
protected:
    void SetUp() override {
        AnalysisTest::SetUp();
        fs::copy_file(SITECRAWLER_PROGRAM, program);
        std::ofstream(folder.path() / "set.ini", std::ios::binary)
            << "[settings]\nsearch_results_page=" << engine.address()
            << "\nindex_wait_ms=0-0\npiece_wait_ms=0-0\nlink_retry_wait_ms=0-0\n";
        start_fresh();
        add_site();
        add_engine_answers();
    }

    // Ten URLs, found over several page steps (breadth first): / a1 a2 list a3 a4 a5 a6 missing a7.
    void add_site() {
        site.add_raw("/", linked_page({"首页", {}, "栏目", false},
                                      {url("/a1.html"), url("/a2.html"), url("/list.html")}));
        add_page("/a1.html", "甲文章", 400, {url("/a3.html")});
        add_page("/a2.html", "乙文章", 300, {url("/a4.html")});
        site.add_raw("/list.html",
                     linked_page({"列表", {}, "文章列表", false},
                                 {url("/a5.html"), url("/a6.html"), url("/missing.html")}));
        add_page("/a3.html", "丙文章", 600, {url("/a7.html")}, true);
        add_page("/a4.html", "丁文章", 60, {url("/")}); // too short to be collected
        // The same article at two addresses: its file gets it twice.
        add_page("/a5.html", "戊文章", 240, {});
        add_page("/a6.html", "戊文章", 240, {});
        add_page("/a7.html", "己文章", 500, {url("/a1.html")});
    }

    void add_page(const std::string& path, const std::string& title, std::size_t gbk_bytes,
                  const std::vector<std::string>& links, bool utf8 = false) {
        const ArticlePage page{title, {title}, article_pages::chinese_prose(gbk_bytes), utf8};
        site.add_raw(path, linked_page(page, links), 200,
                     utf8 ? "text/html; charset=utf-8" : "text/html; charset=gbk");
    }

    void add_engine_answers() {
        engine.answer_index_default(results_page({}));
        engine.answer_index(url("/a1.html"), results_page({ordinary_block("127.0.0.1/a1.html",
                                                                          gbk("2024年5月3日"))}));
        engine.answer_index(url("/a3.html"), results_page({ordinary_block("127.0.0.1/a3.html",
                                                                          gbk("2023年11月20日"))}));
        const std::string elsewhere =
            results_page({ordinary_block("www.other.com/", "2024-1-1"),
                          ordinary_block("127.0.0.2/a5.html", gbk("2022年2月2日"))});
        engine.answer_index(url("/a5.html"), elsewhere);
        engine.answer_index(url("/a6.html"), elsewhere);
        engine.answer_piece_default(sentence_page({chinese_bytes(20)}));
        // A piece that every article from 400 bytes on holds is found elsewhere at length.
        engine.answer_piece(gbk(article_pages::chinese_prose(400)).substr(152, 76),
                            sentence_page({chinese_bytes(40)}));
    }

    std::string url(const std::string& path) const { return site.url(path); }

    // The program folder as before a first run: an empty database, no article.
    void start_fresh() {
        fs::remove_all(folder.path() / "articles");
        fs::remove(folder.path() / "data.mdb");
        fs::copy_file(empty_database_file(), folder.path() / "data.mdb");
    }

    std::vector<std::string> whole_run_args() const {
        return {"--headless", "--index",     "--status", "--collect-all", "--originality",
                "--progress", "--min-words", "50",       url("/")};
    }
    std::vector<std::string> resume_args() const { return {"--headless", "--resume", url("/")}; }

    std::string table() const {
        std::string rows;
        DatabaseQuery(folder.path() / "data.mdb")
            .rows("select id, url, state, shoulu, kuaizhao, zhuangtai, title, content, "
                  "yuanchuangdu, zishu, piaohong from url order by id",
                  [&rows](const TextList& row) {
                      for (const Text& cell : row)
                          rows += gbk_to_utf8(cell) + "|";
                      rows += "\n";
                      return true;
                  });
        return rows;
    }

    ArticleFiles article_files() const {
        ArticleFiles files;
        std::error_code none_yet;
        for (const auto& file : fs::directory_iterator(articles, none_yet))
            files[file.path().filename().string()] = read_whole_file(file.path());
        return files;
    }

    std::size_t article_file_count() const { return article_files().size(); }

    // Whether the event has come; holds a server's request when it is one.
    bool has_come(const KillAt& point) {
        switch (point.event) {
        case Event::page_request:
        case Event::index_query:
        case Event::sentence_query:
            return held_by(point).wait_until_held(std::chrono::milliseconds(10));
        case Event::log_line:
            return occurrences(read_whole_file(folder.path() / "err.txt"), point.what) >=
                   point.count;
        case Event::article_files:
            return article_file_count() >= point.count;
        }
        return false;
    }

    TestServer& held_by(const KillAt& point) {
        return point.event == Event::page_request ? site.server() : engine.server();
    }

    // Makes the server hold the request of the kill point, before the program starts.
    void arm(const KillAt& point) {
        const std::string page = point.what.empty() ? std::string() : url(point.what);
        switch (point.event) {
        case Event::page_request:
            site.server().hold(
                [path = point.what](const httplib::Request& request) {
                    return request.path == path;
                },
                point.count);
            return;
        case Event::index_query:
            engine.server().hold(
                [page](const httplib::Request& request) {
                    return request.path == "/s" && request.get_param_value("rn") != "100" &&
                           (page.empty() || request.get_param_value("wd") == page);
                },
                point.count);
            return;
        case Event::sentence_query:
            engine.server().hold(
                [](const httplib::Request& request) {
                    return request.path == "/s" && request.get_param_value("rn") == "100";
                },
                point.count);
            return;
        case Event::log_line:
        case Event::article_files:
            // A run must not end before the test saw the file's event and killed it: the last
            // row's article stays in flight until then.
            site.server().hold(
                [](const httplib::Request& request) { return request.path == "/a7.html"; },
                article_fetch);
            return;
        }
    }

    // Starts a run, kills it (SIGKILL) on the event; false when the run ended first or the event
    // did not come in time.
    bool kill_run_at(const std::vector<std::string>& args, const KillAt& point) {
        arm(point);
        const pid_t pid = spawn_program(program, args, folder.path());
        if (pid <= 0)
            return false;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(event_deadline_seconds);
        bool came = false;
        while (!(came = has_come(point)) && !has_ended(pid) &&
               std::chrono::steady_clock::now() < deadline) {
            if (point.event == Event::log_line || point.event == Event::article_files)
                std::this_thread::sleep_for(std::chrono::milliseconds(2)); // a file's poll
        }
        kill(pid, SIGKILL);
        const ProgramOutcome outcome = finish_program(pid, folder.path(), run_deadline_seconds);
        site.server().release();
        engine.server().release();
        return came && outcome.status == -1;
    }

    fs::path program = folder.path() / "sitecrawler";
    fs::path articles = folder.path() / "articles" / "127.0.0.1";
};

class ResumeKillTest : public KillableRunTest, public ::testing::WithParamInterface<KillCase> {};

// Killed (and killed again) and continued, the run ends as the uninterrupted one: the row in hand
// may be queried again, but no article is appended to its file twice.
TEST_P(ResumeKillTest, TheContinuedRunEndsAsAnUninterruptedOne) {
    const ProgramOutcome whole =
        run_program(program, whole_run_args(), folder.path(), run_deadline_seconds);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::string whole_table = table();
    const ArticleFiles whole_files = article_files();
    ASSERT_EQ(whole_files.size(), 5u) << whole.err; // 甲 乙 丙 戊 (twice) 己

    start_fresh();
    std::vector<std::string> args = whole_run_args();
    for (const KillAt& point : GetParam().kills) {
        ASSERT_TRUE(kill_run_at(args, point)) << "the run ended or stalled before its kill point: "
                                              << read_whole_file(folder.path() / "err.txt");
        args = resume_args();
    }
    const ProgramOutcome resumed = run_program(program, args, folder.path(), run_deadline_seconds);
    ASSERT_EQ(resumed.status, 0) << resumed.err;

    EXPECT_EQ(table(), whole_table);
    EXPECT_EQ(resumed.out, whole.out);
    const ArticleFiles files = article_files();
    EXPECT_TRUE(files == whole_files) << "continued:\n"
                                      << listing(files) << "uninterrupted:\n"
                                      << listing(whole_files);
}

INSTANTIATE_TEST_SUITE_P(
    KillPoints, ResumeKillTest,
    ::testing::Values(
        KillCase{"StartPageInFlight", {{Event::page_request, "/", 1}}},
        KillCase{"CrawledPageInFlight", {{Event::page_request, "/a3.html", 1}}},
        KillCase{"AfterTheSixthPageCaption", {{Event::log_line, "正在采集：", 6}}},
        KillCase{"FirstIndexQueryInFlight", {{Event::index_query, "", 1}}},
        KillCase{"AfterTheFourthAnalysingLine", {{Event::log_line, "正在分析", 4}}},
        KillCase{"SentenceQueryInFlight", {{Event::sentence_query, "", 3}}},
        KillCase{"ArticlePageInFlight", {{Event::page_request, "/a7.html", article_fetch}}},
        KillCase{"AfterTheFirstArticleFile", {{Event::article_files, "", 1}}},
        // a6's file already ends with its article, a5's copy: the row in hand still appends it.
        KillCase{"IndexQueryOfTheRepeatedArticle", {{Event::index_query, "/a6.html", 1}}},
        KillCase{"InTheCrawlThenInTheContinuedAnalysis",
                 {{Event::page_request, "/a2.html", 1}, {Event::sentence_query, "", 2}}},
        KillCase{"TwiceInTheAnalysis",
                 {{Event::index_query, "/a3.html", 1}, {Event::index_query, "/a7.html", 1}}}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

// --resume continues only an unfinished run of that input: none in a fresh database, none of
// another input, none after the run finished; each exits 2 and leaves the table as it was.
TEST_F(KillableRunTest, ResumeWithoutAnUnfinishedRunExits2) {
    EXPECT_EQ(run_program(program, resume_args(), folder.path()).status, 2);

    ASSERT_TRUE(kill_run_at(whole_run_args(), {Event::index_query, "", 2}));
    const std::string killed_table = table();
    const ProgramOutcome other =
        run_program(program, {"--headless", "--resume", url("/a1.html")}, folder.path());
    EXPECT_EQ(other.status, 2) << other.err;
    EXPECT_EQ(table(), killed_table);

    ASSERT_EQ(run_program(program, resume_args(), folder.path(), run_deadline_seconds).status, 0);
    const std::string finished_table = table();
    const std::size_t queries = engine.query_count();
    EXPECT_EQ(run_program(program, resume_args(), folder.path()).status, 2);
    EXPECT_EQ(table(), finished_table);
    EXPECT_EQ(engine.query_count(), queries);
}
