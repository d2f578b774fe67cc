// The report as a browser shows it: headless Chromium lays the page out, and a script added to a
// copy of it marks each chart with the size of what it drew (its SVG's contents).
#include <gtest/gtest.h>

#include <regex>

#include "common/text/charset.h"
#include "crawler/history/report.h"
#include "tests/history/history_fixture.h"
#include "tests/support/browser.h"
#include "tests/support/files.h"

using namespace sitecrawler;

namespace {
// getBBox() gives the extent of the drawn contents in the SVG's own units, getBoundingClientRect()
// the size on the screen, so both an empty chart and a collapsed one show up as 0. The attributes
// are set in the order drawn, shown, marks, and the regular expression in EveryChartDraws relies
// on finding them in that order in the dumped page.
constexpr const char* measure_script =
    "<script>for (const svg of document.querySelectorAll('svg[data-chart]')) {"
    " const box = svg.getBBox(); const shown = svg.getBoundingClientRect();"
    " svg.setAttribute('data-drawn', Math.round(box.width) + 'x' + Math.round(box.height));"
    " svg.setAttribute('data-shown', Math.round(shown.width) + 'x' + Math.round(shown.height));"
    " svg.setAttribute('data-marks', svg.querySelectorAll('rect,circle').length); }</script>";

// A site of `pages` pages with every kind of value, more of them indexed with every `run`.
std::vector<HistoryRow> site_rows(int pages, int run) {
    // The two tables run in step, nine entries each, so that a page's diagnosis fits its status:
    // page 5 answers 301 and is diagnosed as a redirect, page 8 has status 0 and is unreachable.
    // An entry added to one needs its partner in the other.
    static const int statuses[] = {200, 200, 200, 200, 200, 301, 404, 500, 0};
    static const char* const diagnoses[] = {
        "可收录",          "内容过少（80字）",
        "noindex（meta）", "响应慢（3200毫秒）",
        "可收录",          "跳转（1次）到：http://www.example.cn/",
        "错误页面（404）", "错误页面（500）",
        "无法访问"};
    std::vector<HistoryRow> rows;
    for (int page = 0; page < pages; ++page) {
        // Two pages in five pass in run 0, three in run 1 and four in run 2, which makes the trend
        // rise. Page 16 and every 17th page after it get a failed query as their status instead,
        // yet keep a snapshot date when this is true.
        const bool indexed = page % 5 < 2 + run;
        // The day stays within 1 to 28, so the date exists in any month: page 13 gets 2026-2-14.
        // The factors 37 and 211 spread the values over their ranges: page 3 gets yuanchuangdu
        // 0.11, page 15 gets zishu 165. inlinks is set on each row, which the recording of page
        // facts needs.
        rows.push_back({.url = "http://www.example.cn/news/" + std::to_string(page) + ".html",
                        .shoulu = page % 17 == 16 ? "查询失败"_gbk
                                  : indexed       ? "是"_gbk
                                                  : "否"_gbk,
                        .kuaizhao = indexed ? "2026-" + std::to_string(1 + page % 12) + "-" +
                                                  std::to_string(1 + page % 28)
                                            : Text(),
                        .zhuangtai = statuses[page % std::size(statuses)],
                        .yuanchuangdu = (page * 37 % 100) / 100.0,
                        .zishu = static_cast<double>(page * 211 % 3000),
                        .diagnosis = utf8_to_gbk(diagnoses[page % std::size(diagnoses)]),
                        .inlinks = page % 4});
    }
    return rows;
}

// The rows of the list `name` as the browser built its table (the heading's row left out).
std::size_t list_rows(const std::string& dom, const std::string& name) {
    // Cutting at the first </table> after the name keeps the rows of later tables out of the
    // count. A name that is not found gives 0, just as an empty list does.
    const std::size_t start = dom.find("data-list=\"" + name + "\"");
    if (start == std::string::npos)
        return 0;
    const std::string table = dom.substr(start, dom.find("</table>", start) - start);
    return occurrences(table, "<tr>") - 1;
}
} // namespace

class ReportInBrowser : public HistoryTest {};

// The lists of the page facts are tables of the document the browser builds, and a page's
// hostile texts (its title, an anchor, an address) stay text in it: no element comes of them.
TEST_F(ReportInBrowser, TheListsOfThePageFactsRenderWithTheirTextsEscaped) {
    if (!has_chromium())
        GTEST_SKIP() << "chromium is not installed";
    // If this script ran, it would change the document's title, which the last check of the test
    // would notice.
    const Text evil = "<script>document.title='x'</script><img src=x>";
    const Text site = "http://www.example.cn/";
    // Must be set before finish_run(), which notes the links once its rows are in; both ends of a
    // link have to be rows of that run.
    links = {{site, site + "gone", evil}, {site + "p", site + "gone", "again"}};
    // The home page and /p answer 200 without being indexed, /gone is linked from two pages, /p
    // repeats a title and the old address redirects. These give the counts 2, 2, 1 and 1 checked
    // below.
    finish_run("www.example.cn", {{.url = site,
                                   .shoulu = "否"_gbk,
                                   .zhuangtai = 200,
                                   .title = evil,
                                   .diagnosis = "可收录"_gbk,
                                   .inlinks = 1},
                                  {.url = site + "gone",
                                   .shoulu = "否"_gbk,
                                   .zhuangtai = 404,
                                   .diagnosis = "错误页面（404）"_gbk,
                                   .inlinks = 2},
                                  {.url = site + "p",
                                   .shoulu = "否"_gbk,
                                   .zhuangtai = 200,
                                   .diagnosis = "标题与"_gbk + site + "重复"_gbk,
                                   .inlinks = 0},
                                  {.url = site + "old?" + evil,
                                   .shoulu = "是"_gbk,
                                   .zhuangtai = 301,
                                   .diagnosis = "跳转（1次）到："_gbk + site,
                                   .final_url = site,
                                   .inlinks = 0}});
    const std::filesystem::path report = folder_ / "report.html";
    ASSERT_TRUE(write_report(report, store_).ok);

    const std::string dom = dumped_dom(report, folder_ / "profile");
    // An ASSERT, because the later checks that no <script and no <img are found would also pass on
    // an empty dump.
    ASSERT_NE(dom.find("<tbody>"), std::string::npos) << dom.substr(0, 2000); // the browser's tree
    EXPECT_NE(dom.find("data-chart=\"not-indexed-reasons\""), std::string::npos);
    const std::pair<const char*, std::size_t> lists[] = {{"indexable-not-indexed", 2},
                                                         {"broken-links", 2},
                                                         {"duplicate-titles", 1},
                                                         {"redirect-chains", 1}};
    for (const auto& [name, rows] : lists)
        EXPECT_EQ(list_rows(dom, name), rows) << name;
    EXPECT_EQ(dom.find("<script"), std::string::npos);
    EXPECT_EQ(dom.find("<img"), std::string::npos);
    EXPECT_GE(occurrences(dom, "&lt;script&gt;document.title="), 3u); // title, anchor, address
    EXPECT_NE(dom.find("<title>采集报告 www.example.cn</title>"), std::string::npos);
}

TEST_F(ReportInBrowser, EveryChartDraws) {
    if (!has_chromium())
        GTEST_SKIP() << "chromium is not installed";
    // Three finished runs of 20, 40 and 60 pages give the trend more than one point to join.
    for (int run = 0; run < 3; ++run)
        finish_run("www.example.cn", site_rows(20 + run * 20, run));
    const std::filesystem::path report = folder_ / "report.html";
    ASSERT_TRUE(write_report(report, store_).ok);
    std::string html = read_whole_file(report);
    // Placed before the last </body>, the script runs when the charts above it are already parsed.
    // It goes into a copy, so that report.html stays as it was written for the picture taken
    // below.
    html.insert(html.rfind("</body>"), measure_script);
    const std::filesystem::path measured = folder_ / "measured.html";
    write_whole_file(measured, html);

    const std::string dom = dumped_dom(measured, folder_ / "profile");
    // [^>]* keeps a match inside one tag. A chart that the script did not mark does not match at
    // all, and is noticed by the comparison of names after the loop.
    const std::regex chart("data-chart=\"([a-z-]+)\"[^>]*data-drawn=\"(\\d+)x(\\d+)\" "
                           "data-shown=\"(\\d+)x(\\d+)\" data-marks=\"(\\d+)\"");
    std::vector<std::string> drawn;
    for (auto it = std::sregex_iterator(dom.begin(), dom.end(), chart);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& found = *it;
        drawn.push_back(found[1]);
        // Groups 2 to 6 are the drawn width and height, the shown width and height, and the number
        // of marks.
        for (int size = 2; size <= 6; ++size)
            EXPECT_GT(std::stoi(found[size]), 0) << found[1] << " " << found.str(0);
    }
    // Whole lists are compared, so a chart that is absent, repeated or out of order fails.
    EXPECT_EQ(drawn, report_chart_names()) << dom.substr(0, 2000);
    // scripts/report-picture: the README's picture of this report.
    if (const char* picture = std::getenv("REPORT_PICTURE")) {
        // Done only when REPORT_PICTURE holds the path for the picture. A browser that hangs is
        // ended after 120 seconds, and timeout then returns a non-zero status, which fails the
        // check.
        EXPECT_EQ(std::system(("timeout 120 chromium --headless --no-sandbox --disable-gpu "
                               "--hide-scrollbars --window-size=1100,1400 --user-data-dir='" +
                               (folder_ / "profile").string() + "' --screenshot='" + picture +
                               "' 'file://" + report.string() + "' >/dev/null 2>&1")
                                  .c_str()),
                  0);
    }
}
