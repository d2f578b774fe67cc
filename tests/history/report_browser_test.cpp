// The report as a browser shows it: headless Chromium lays the page out, and a script added to a
// copy of it marks each chart with the size of what it drew (its SVG's contents).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>

#include "common/text/charset.h"
#include "crawler/history/report.h"
#include "tests/history/history_fixture.h"
#include "tests/support/files.h"

using namespace sitecrawler;

namespace {
constexpr const char* measure_script =
    "<script>for (const svg of document.querySelectorAll('svg[data-chart]')) {"
    " const box = svg.getBBox(); const shown = svg.getBoundingClientRect();"
    " svg.setAttribute('data-drawn', Math.round(box.width) + 'x' + Math.round(box.height));"
    " svg.setAttribute('data-shown', Math.round(shown.width) + 'x' + Math.round(shown.height));"
    " svg.setAttribute('data-marks', svg.querySelectorAll('rect,circle').length); }</script>";

// A site of `pages` pages with every kind of value, more of them indexed with every `run`.
std::vector<HistoryRow> site_rows(int pages, int run) {
    static const int statuses[] = {200, 200, 200, 200, 200, 301, 404, 500, 0};
    std::vector<HistoryRow> rows;
    for (int page = 0; page < pages; ++page) {
        const bool indexed = page % 5 < 2 + run;
        rows.push_back({.url = "http://www.example.cn/news/" + std::to_string(page) + ".html",
                        .shoulu = page % 17 == 16 ? "查询失败"_gbk
                                  : indexed       ? "是"_gbk
                                                  : "否"_gbk,
                        .kuaizhao = indexed ? "2026-" + std::to_string(1 + page % 12) + "-" +
                                                  std::to_string(1 + page % 28)
                                            : Text(),
                        .zhuangtai = statuses[page % std::size(statuses)],
                        .yuanchuangdu = (page * 37 % 100) / 100.0,
                        .zishu = static_cast<double>(page * 211 % 3000)});
    }
    return rows;
}

bool has_chromium() {
    return std::system("command -v chromium >/dev/null 2>&1") == 0;
}

// The page's document after its scripts ran; bounded by `timeout`.
std::string dumped_dom(const std::filesystem::path& page, const std::filesystem::path& profile) {
    const std::string command = "timeout 120 chromium --headless --no-sandbox --disable-gpu "
                                "--user-data-dir='" +
                                profile.string() + "' --dump-dom 'file://" + page.string() +
                                "' 2>/dev/null";
    std::string dom;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            dom.append(buffer, got);
        ::pclose(pipe);
    }
    return dom;
}
} // namespace

class ReportInBrowser : public HistoryTest {};

TEST_F(ReportInBrowser, EveryChartDraws) {
    if (!has_chromium())
        GTEST_SKIP() << "chromium is not installed";
    for (int run = 0; run < 3; ++run)
        finish_run("www.example.cn", site_rows(20 + run * 20, run));
    const std::filesystem::path report = folder_ / "report.html";
    ASSERT_TRUE(write_report(report, store_).ok);
    std::string html = read_whole_file(report);
    html.insert(html.rfind("</body>"), measure_script);
    const std::filesystem::path measured = folder_ / "measured.html";
    write_whole_file(measured, html);

    const std::string dom = dumped_dom(measured, folder_ / "profile");
    const std::regex chart("data-chart=\"([a-z-]+)\"[^>]*data-drawn=\"(\\d+)x(\\d+)\" "
                           "data-shown=\"(\\d+)x(\\d+)\" data-marks=\"(\\d+)\"");
    std::vector<std::string> drawn;
    for (auto it = std::sregex_iterator(dom.begin(), dom.end(), chart);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& found = *it;
        drawn.push_back(found[1]);
        for (int size = 2; size <= 6; ++size)
            EXPECT_GT(std::stoi(found[size]), 0) << found[1] << " " << found.str(0);
    }
    EXPECT_EQ(drawn, report_chart_names()) << dom.substr(0, 2000);
    // scripts/report-picture: the README's picture of this report.
    if (const char* picture = std::getenv("REPORT_PICTURE")) {
        EXPECT_EQ(std::system(("timeout 120 chromium --headless --no-sandbox --disable-gpu "
                               "--hide-scrollbars --window-size=1100,1400 --user-data-dir='" +
                               (folder_ / "profile").string() + "' --screenshot='" + picture +
                               "' 'file://" + report.string() + "' >/dev/null 2>&1")
                                  .c_str()),
                  0);
    }
}
