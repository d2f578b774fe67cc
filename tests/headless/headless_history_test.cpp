// --changes and --report: the files written at the end of a headless run from the history of
// the site's finished runs.
#include <gtest/gtest.h>

#include <fstream>

#include "crawler/app/headless_options.h"
#include "crawler/history/report.h"
#include "tests/headless/parse_options.h"
#include "tests/servers/program_run.h"
#include "tests/servers/site_server.h"
#include "tests/support/files.h"
#include "tests/support/program_folder.h"

using namespace sitecrawler;

namespace fs = std::filesystem;

TEST(HeadlessHistoryOptions, TheFilesAreReadByTheirExtension) {
    HeadlessOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--changes", "c.CSV", "--report=r.html", "a.test"}, options, error));
    EXPECT_EQ(options.changes_file, "c.CSV");
    EXPECT_EQ(options.report_file, "r.html");
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--changes", "c.xls"}, "--changes wants a .xlsx or .csv file"},
        {{"--changes"}, "--changes wants a .xlsx or .csv file"},
        {{"--report", "r.pdf"}, "--report wants a .html file"},
        {{"--report="}, "--report wants a .html file"},
    };
    for (const auto& [args, message] : refused) {
        HeadlessOptions ignored;
        EXPECT_FALSE(parse(args, ignored, error)) << args.front();
        EXPECT_EQ(error, message);
    }
}

class HeadlessHistory : public testing::Test {
protected:
    ProgramFolder folder;
    SiteServer site{{{"/", R"(<a href="/a.html">a</a> <a href="/gone.html">g</a>)"},
                     {"/a.html", "a"},
                     {"/b.html", R"(<a href="/a.html">a</a> <a href="/c.html">c</a>)"},
                     {"/c.html", "c"}}};
    fs::path program = folder.dir() / "sitecrawler";

    void SetUp() override {
        fs::copy_file(SITECRAWLER_PROGRAM, program);
        std::ofstream(folder.dir() / "set.ini", std::ios::binary)
            << "[settings]\nlink_retry_wait_ms=0-0\n";
    }

    // bounded: a run here takes well under a second
    ProgramOutcome run(const std::vector<std::string>& args) {
        return run_program(program, args, folder.dir(), 30);
    }
};

// The second run of the site is compared with the first: / and /gone.html are gone (the run
// started elsewhere), /b.html and /c.html are new, /a.html answered in both.
TEST_F(HeadlessHistory, ChangesAndReportAreWrittenAtTheEndOfTheRun) {
    const fs::path changes = folder.dir() / "changes.csv";
    const fs::path report = folder.dir() / "report.html";
    ProgramOutcome first = run({"--headless", "--status", "--changes", changes.string(), "--report",
                                report.string(), site.base() + "/"});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string site_name = "127.0.0.1:" + std::to_string(site.port());
    EXPECT_EQ(read_whole_file(changes),
              "\xEF\xBB\xBF没有上次完成的采集可以对比：" + site_name + "\r\n");
    // The crawl kept its page facts and links: the broken link is listed with its source page.
    const std::string first_html = read_whole_file(report);
    EXPECT_NE(first_html.find("<h2>死链（1个网址，1条链接）</h2>"), std::string::npos)
        << first_html;
    EXPECT_NE(first_html.find("<tr><td><a href=\"" + site.url("/gone.html") + "\">" +
                              site.url("/gone.html") + "</a></td><td>404</td><td><a href=\"" +
                              site.url("/") + "\">" + site.url("/") + "</a></td><td>g</td></tr>"),
              std::string::npos)
        << first_html;

    ProgramOutcome second = run({"--headless", "--status", "--changes", changes.string(),
                                 "--report", report.string(), site.url("/b.html")});
    ASSERT_EQ(second.status, 0) << second.err;
    const std::string table = read_whole_file(changes);
    EXPECT_EQ(table.rfind("\xEF\xBB\xBF变化,网址,上次（", 0), 0u) << table;
    for (const std::string& line :
         {"新增网址," + site.url("/b.html") + ",,", "新增网址," + site.url("/c.html") + ",,",
          "消失网址," + site.url("/") + ",,", "消失网址," + site.url("/gone.html") + ",,"})
        EXPECT_EQ(occurrences(table, line), 1u) << line << "\n" << table;
    EXPECT_EQ(occurrences(table, "\r\n"), 5u) << table;

    const std::string html = read_whole_file(report);
    EXPECT_NE(html.find("采集报告：" + site_name + "</h1>"), std::string::npos);
    // Only the status was checked: its chart is drawn, the others are left out with a sentence.
    EXPECT_EQ(occurrences(html, "data-chart=\"status-codes\""), 1u);
    EXPECT_EQ(occurrences(html, "<svg"), 1u);
    for (const char* sentence : {"本次未检查收录，无收录情况、快照时间图表。",
                                 "本次未检查原创度，无原创度分布、字数分布图表。",
                                 "历次采集都未检查收录，无历次采集的收录数图表。"})
        EXPECT_EQ(occurrences(html, sentence), 1u) << sentence;
    EXPECT_NE(html.find("<tr><td>已收录</td><td>未检查</td></tr>"), std::string::npos);
}

// Two sites of one host on two ports keep two histories: the second has no run to compare with,
// and the first, run again, is compared with its own run and finds nothing changed.
TEST_F(HeadlessHistory, TwoPortsOfOneHostAreTwoSites) {
    SiteServer other{{{"/", R"(<a href="/x.html">x</a>)"}, {"/x.html", "x"}}};
    const fs::path changes = folder.dir() / "changes.csv";
    ASSERT_EQ(run({"--headless", "--status", site.base()}).status, 0);
    ProgramOutcome second =
        run({"--headless", "--status", "--changes", changes.string(), other.base()});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(read_whole_file(changes), "\xEF\xBB\xBF没有上次完成的采集可以对比：127.0.0.1:" +
                                            std::to_string(other.port()) + "\r\n");
    ProgramOutcome third =
        run({"--headless", "--status", "--changes", changes.string(), site.url("/")});
    ASSERT_EQ(third.status, 0) << third.err;
    const std::string table = read_whole_file(changes);
    EXPECT_EQ(occurrences(table, "\r\n"), 2u) << table;
    EXPECT_NE(table.find("\r\n自上次完成的采集以来没有变化,,,\r\n"), std::string::npos) << table;
}

// A history that cannot be written (a folder stands at its name) is named once, with the error,
// and the run ends as it would without one.
TEST_F(HeadlessHistory, AHistoryThatCannotBeWrittenIsNamedOnce) {
    const fs::path history = folder.dir() / "history.mdb";
    fs::create_directory(history);
    const ProgramOutcome outcome = run({"--headless", "--status", site.base()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(occurrences(outcome.err, "历史记录无法写入"), 1u) << outcome.err;
    EXPECT_NE(outcome.err.find("历史记录无法写入，本次采集未记入历史：" + history.string() +
                               "（unable to open database file"),
              std::string::npos)
        << outcome.err;
}

// A file that cannot be written (a folder stands at its name) fails the run after it finished.
// A folder standing at the report's name is found before the run: nothing is requested.
TEST_F(HeadlessHistory, AReportThatCannotBeWrittenIsRefusedBeforeTheRun) {
    const fs::path report = folder.dir() / "report.html";
    fs::create_directory(report);
    ProgramOutcome outcome = run({"--headless", "--report", report.string(), site.base()});
    EXPECT_EQ(outcome.status, 2) << outcome.err;
    EXPECT_TRUE(site.requested().empty());
    EXPECT_TRUE(fs::is_directory(report));
}
