// A headless run of the built program over a site with every diagnosis planted once, against an
// engine that indexes nothing: the exported 诊断 of each row, the other columns of the page facts,
// and the list run that diagnoses the same pages unlinked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/servers/diagnosis_site.h"
#include "tests/servers/program_run.h"
#include "tests/servers/search_engine.h"
#include "tests/support/browser.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace fs = std::filesystem;

namespace {
using Row = std::map<std::string, std::string>; // a .csv row by its column titles

std::vector<std::string> cells_of(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream stream(line);
    for (std::string cell; std::getline(stream, cell, ',');)
        cells.push_back(cell);
    if (!line.empty() && line.back() == ',')
        cells.emplace_back();
    return cells;
}

// The rows of an exported .csv file by their URL (the fixture's texts hold no comma).
std::map<std::string, Row> rows_of(const std::string& csv) {
    std::vector<std::string> lines;
    std::size_t start = 3; // past the byte order mark
    for (std::size_t end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(csv.substr(start, end - start));
    std::map<std::string, Row> rows;
    if (lines.empty())
        return rows;
    const std::vector<std::string> titles = cells_of(lines.front());
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::vector<std::string> cells = cells_of(lines[k]);
        Row row;
        for (std::size_t c = 0; c < titles.size() && c < cells.size(); ++c)
            row[titles[c]] = cells[c];
        rows[row["链接"]] = row;
    }
    return rows;
}

class HeadlessDiagnosis : public testing::Test {
protected:
    void SetUp() override {
        engine.answer_index_default(engine_pages::results_page({}));
        engine.start();
        fs::copy_file(SITECRAWLER_PROGRAM, program);
        fs::copy_file(empty_database_file(), folder.path() / "data.mdb");
        std::ofstream(folder.path() / "set.ini", std::ios::binary)
            << "[settings]\nsearch_results_page=" << engine.address()
            << "\nindex_wait_ms=0-0\nlink_retry_wait_ms=0-0\nuse_sitemaps=1\nslow_page_ms="
            << DiagnosisSite::slow_page_ms << "\n";
    }

    std::map<std::string, Row> export_rows(std::vector<std::string> args) {
        const fs::path file = folder.path() / "result.csv";
        args.insert(args.end(), {"--export", file.string()});
        const ProgramOutcome outcome = run_program(program, args, folder.path());
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return rows_of(read_whole_file(file));
    }

    TempFolder folder;
    DiagnosisSite site;
    FakeSearchEngine engine;
    fs::path program = folder.path() / "sitecrawler";
};

void expect_diagnoses(const std::map<std::string, Row>& rows, const DiagnosisSite& site) {
    EXPECT_EQ(rows.size(), site.expected().size());
    for (const DiagnosisSite::Expected& expected : site.expected()) {
        const auto row = rows.find(expected.url);
        ASSERT_NE(row, rows.end()) << expected.url;
        EXPECT_TRUE(row->second.at("诊断").starts_with(expected.diagnosis))
            << expected.url << ": " << row->second.at("诊断");
    }
}
} // namespace

TEST_F(HeadlessDiagnosis, EachRowSaysWhyItIsOrIsNotIndexable) {
    const std::map<std::string, Row> rows = export_rows({"--headless", "--index", site.url("/")});
    expect_diagnoses(rows, site);
    for (const auto& [url, row] : rows)
        EXPECT_EQ(row.at("收录状态"), "否") << url;
    const Row& slow = rows.at(site.url("/slow"));
    EXPECT_GE(std::stoll(slow.at("响应毫秒")), DiagnosisSite::slow_page_ms);
    EXPECT_EQ(slow.at("诊断"), "响应慢（" + slow.at("响应毫秒") + "毫秒）");
    EXPECT_EQ(rows.at(site.url("/moved")).at("最终URL"), site.url("/target"));
    EXPECT_EQ(rows.at(site.url("/canonical")).at("规范链接"), site.url("/"));
    EXPECT_EQ(rows.at(site.url("/gone")).at("入链数"), "3");
    EXPECT_EQ(rows.at(site.url("/target")).at("入链数"), "1");
}

// The rows of the report's list `name` as the browser built its table (its heading's row left
// out).
std::size_t list_rows(const std::string& dom, const std::string& name) {
    const std::size_t start = dom.find("data-list=\"" + name + "\"");
    if (start == std::string::npos)
        return 0;
    const std::string table = dom.substr(start, dom.find("</table>", start) - start);
    std::size_t rows = 0;
    for (std::size_t at = table.find("<tr>"); at != std::string::npos;
         at = table.find("<tr>", at + 1))
        ++rows;
    return rows - 1;
}

// The report of the run as a browser shows it: the reasons of the pages not indexed charted, the
// pages that can be indexed listed, and the 404 with each page linking it.
TEST_F(HeadlessDiagnosis, TheReportShowsTheReasonsAndTheListsToActOn) {
    if (!has_chromium())
        GTEST_SKIP() << "no chromium";
    const fs::path report = folder.path() / "report.html";
    export_rows({"--headless", "--index", "--report", report.string(), site.url("/")});
    const std::string dom = dumped_dom(report, folder.path() / "profile");
    ASSERT_FALSE(dom.empty());
    EXPECT_NE(dom.find("data-chart=\"not-indexed-reasons\""), std::string::npos);
    // The kinds of two pages or more have bars of their own; the rarest are counted together.
    for (const char* kind : {"可收录", "noindex", "内容重复", "疑似软404", "其他"})
        EXPECT_NE(dom.find(kind), std::string::npos) << kind;
    std::size_t indexable = 0;
    for (const DiagnosisSite::Expected& expected : site.expected())
        for (const char* start : {"可收录", "标题与", "内容过少", "响应慢", "层级过深"})
            indexable += expected.diagnosis.starts_with(start);
    EXPECT_EQ(list_rows(dom, "indexable-not-indexed"), indexable);
    EXPECT_EQ(list_rows(dom, "broken-links"), site.gone_sources().size());
    EXPECT_EQ(list_rows(dom, "redirect-chains"), 2u); // /moved and the loop
}

// A list of the same URLs follows no link: the pages are diagnosed alike, but the orphan (no page
// links anything now) and the depth (every listed URL is a start).
TEST_F(HeadlessDiagnosis, AListRunDiagnosesItsUrls) {
    std::string list;
    for (const DiagnosisSite::Expected& expected : site.expected())
        list += expected.url + "\n";
    std::ofstream(folder.path() / "urls.txt") << list;
    const std::map<std::string, Row> rows =
        export_rows({"--headless", "--list", (folder.path() / "urls.txt").string()});
    EXPECT_EQ(rows.at(site.url("/gone")).at("诊断"), "错误页面（404）");
    EXPECT_EQ(rows.at(site.url("/copy")).at("诊断"), "与" + site.url("/target") + "内容重复");
    EXPECT_EQ(rows.at(site.url("/deep6")).at("诊断"), "可收录");
}
