// The report page: its figures, its lists and the escaping of every text from the table.
#include "crawler/history/report.h"

#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "crawler/history/fact_figures.h"
#include "crawler/history/html_text.h"
#include "crawler/history/report_figures.h"
#include "tests/history/history_fixture.h"
#include "tests/support/files.h"

using namespace sitecrawler;

namespace {
// The row's status texts are GBK, while the labels of the bars are checked as plain UTF-8.
const Text yes = "是"_gbk;
const Text no = "否"_gbk;

// Snapshot ages are counted back from this start, so the expected age bars below depend on
// 2026-12-31. Both checks are switched on because the report leaves out the charts of what a run
// did not check.
RunRows run_of(std::vector<HistoryRow> rows) {
    return {{.site_host = "a.test",
             .options = {.check_index = true, .check_status = true},
             .started = "2026-12-31 08:00:00"},
            std::move(rows)};
}

// A label without a bar is a failure of its own and yields -1, so it cannot pass for a bar that is
// there with a count of 0, such as 未查询 in the coverage chart.
long long count_of(const std::vector<ChartBar>& bars, const std::string& label) {
    for (const ChartBar& bar : bars)
        if (bar.label == label)
            return bar.count;
    ADD_FAILURE() << "no bar " << label;
    return -1;
}
} // namespace

// The text with the nul is built with its length, 8, because a plain literal would end at the nul;
// the escaping is expected to drop that character and keep what follows it.
TEST(HtmlText, MarkupCharactersBecomeReferences) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain 中文", "plain 中文"},
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        {"a&b\"c", "a&amp;b&quot;c"},
        {std::string("nul\0here", 8), "nulhere"},
    };
    for (const auto& [text, html] : cases)
        EXPECT_EQ(html_escaped(text), html) << text;
    // An address becomes a link only with an http or https scheme, in upper or lower case. Another
    // scheme such as javascript: comes out as plain text, so it can't be clicked. Within a link
    // the address is escaped in the attribute as well as in the text.
    EXPECT_EQ(html_link("http://a.test/?q=<b>\""), "<a href=\"http://a.test/?q=&lt;b&gt;&quot;\">"
                                                   "http://a.test/?q=&lt;b&gt;&quot;</a>");
    EXPECT_EQ(html_link("javascript:alert(1)"), "javascript:alert(1)");
    EXPECT_EQ(html_link("HTTPS://a.test/"), "<a href=\"HTTPS://a.test/\">HTTPS://a.test/</a>");
}

TEST(ReportFigures, EachRowCountsInItsBar) {
    // The values sit on the edges of the bars: 99 and 100 words, an originality of 1.0, a snapshot
    // 30 days old. Fields left out of a row are unset, which is different from 0: /3 has status 0,
    // /6 has no status.
    const RunRows run = run_of({
        {.url = "/1",
         .shoulu = yes,
         .kuaizhao = "2026-12-30",
         .zhuangtai = 200,
         .yuanchuangdu = 0.05,
         .zishu = 99},
        {.url = "/2",
         .shoulu = yes,
         .kuaizhao = "2026年12月1日",
         .zhuangtai = 404,
         .yuanchuangdu = 1.0,
         .zishu = 100},
        {.url = "/3", .shoulu = yes, .kuaizhao = "2025-1-1", .zhuangtai = 0, .zishu = 5000},
        {.url = "/4", .shoulu = yes, .kuaizhao = "昨天", .zhuangtai = 200},
        {.url = "/5", .shoulu = no, .zhuangtai = 200, .yuanchuangdu = 0.55},
        {.url = "/6", .shoulu = "查询失败"_gbk},
    });
    // /1 to /4 are indexed, /5 is not and /6 is the failed query. The bar for rows that were not
    // queried is there even with nothing in it.
    const std::vector<ChartBar> coverage = index_coverage_bars(run);
    EXPECT_EQ(count_of(coverage, "已收录"), 4);
    EXPECT_EQ(count_of(coverage, "未收录"), 1);
    EXPECT_EQ(count_of(coverage, "查询失败"), 1);
    EXPECT_EQ(count_of(coverage, "未查询"), 0);
    // The two bars without a real code come first: 未查询 for /6, which has no status, then 无应答 for
    // /3, whose status is 0. The codes follow, with 200 counting /1, /4 and /5.
    const std::vector<ChartBar> status = status_code_bars(run);
    ASSERT_EQ(status.size(), 4u);
    EXPECT_EQ(status[0].label, "未查询");
    EXPECT_EQ(status[1].label, "无应答");
    EXPECT_EQ(count_of(status, "200"), 3);
    EXPECT_EQ(count_of(status, "404"), 1);
    // From 2026-12-31, the snapshot of 12-30 is 1 day old, that of 12-1 is 30 days old and so
    // still in 8-30天, and that of 2025-1-1 is 729 days old. A text that is no date goes to its own
    // bar rather than being dropped.
    const std::vector<ChartBar> age = snapshot_age_bars(run);
    EXPECT_EQ(count_of(age, "7天内"), 1);
    EXPECT_EQ(count_of(age, "8-30天"), 1);
    EXPECT_EQ(count_of(age, "一年以上"), 1);
    EXPECT_EQ(count_of(age, "日期不明"), 1);
    // 0.05 falls into 0-10% and 0.55 into 50-60%. 1.0 belongs to the last bar, which includes its
    // upper end; dividing into tenths without that exception would ask for an eleventh bar.
    const std::vector<ChartBar> originality = originality_bars(run);
    EXPECT_EQ(count_of(originality, "0-10%"), 1);
    EXPECT_EQ(count_of(originality, "50-60%"), 1);
    EXPECT_EQ(count_of(originality, "90-100%"), 1);
    // Lower bounds belong to their bar: 99 is below 100, 100 opens 100-299 and 5000 opens 5000+.
    const std::vector<ChartBar> words = word_count_bars(run);
    EXPECT_EQ(count_of(words, "<100"), 1);
    EXPECT_EQ(count_of(words, "100-299"), 1);
    EXPECT_EQ(count_of(words, "5000+"), 1);
}

// Past 8 codes the rarest share one bar; the others stay in ascending order.
TEST(ReportFigures, RareStatusCodesAreCountedTogether) {
    // Code 400+n gets n rows, except 403, which gets one. The counts of 401, 402 and 403 are thus
    // 1, 2 and 1, below the 4 rows of 404. All rows share one URL, since bars count rows and not
    // distinct addresses.
    std::vector<HistoryRow> rows;
    for (int code = 1; code <= 10; ++code)
        for (int i = 0; i < (code == 3 ? 1 : code); ++i) // 1, 2 and 3 are the rarest
            rows.push_back({.url = "/", .zhuangtai = 400 + code});
    const std::vector<ChartBar> bars = status_code_bars(run_of(rows));
    std::vector<std::string> labels;
    for (const ChartBar& bar : bars)
        labels.push_back(bar.label);
    // Ten codes shrink to eight bars: the seven most frequent ones and the shared bar, which
    // stands last.
    EXPECT_EQ(labels,
              (std::vector<std::string>{"404", "405", "406", "407", "408", "409", "410", "其他"}));
    EXPECT_EQ(bars.back().count, 1 + 2 + 1);
}

TEST(ReportFigures, SnapshotAgesInDays) {
    // The time of day plays no part: a snapshot of the starting day is 0 days old at 08:00. Months
    // and days may come without a leading zero, and 2026 has no 29 February, so 2-28 to 3-1 is 1
    // day. An impossible date, one without a year, an empty one or a run without a start gives no
    // age, not 0.
    const std::tuple<const char*, const char*, std::optional<long long>> cases[] = {
        {"2026-12-31", "2026-12-31 08:00:00", 0},
        {"2026-2-28", "2026-3-1 00:00:00", 1},
        {"2025-12-31", "2026-12-31 08:00:00", 365},
        {"2026-2-30", "2026-12-31 08:00:00", std::nullopt},
        {"12-30", "2026-12-31 08:00:00", std::nullopt},
        {"", "2026-12-31 08:00:00", std::nullopt},
        {"2026-12-1", "", std::nullopt},
    };
    for (const auto& [kuaizhao, started, days] : cases)
        EXPECT_EQ(snapshot_age_days(utf8_to_gbk(kuaizhao), started), days) << kuaizhao;
}

TEST(ReportFigures, TheListsHoldThePagesToActOn) {
    // The earlier run supplies the index status from before: it is what lets /was-indexed count as
    // a page once indexed, though the current run finds it not indexed.
    RunRows previous = run_of({{.url = "/was-indexed", .shoulu = yes, .zhuangtai = 200},
                               {.url = "/never", .shoulu = no, .zhuangtai = 200}});
    const RunRows current = run_of({
        {.url = "/ok-not-indexed", .shoulu = no, .zhuangtai = 200},
        {.url = "/unchecked", .shoulu = "查询失败"_gbk, .zhuangtai = 200},
        {.url = "/was-indexed", .shoulu = no, .zhuangtai = 500},
        {.url = "/indexed-no-answer", .shoulu = yes, .zhuangtai = 0},
        {.url = "/indexed-ok", .shoulu = yes, .zhuangtai = 301},
        {.url = "/never", .shoulu = no, .zhuangtai = 404},
    });
    // Needs both a 200 and a definite "no". /unchecked answers 200 but its query failed, and the
    // other pages that are not indexed answer 500 and 404.
    const std::vector<HistoryRow> not_indexed = answering_but_not_indexed(current);
    ASSERT_EQ(not_indexed.size(), 1u);
    EXPECT_EQ(not_indexed[0].url, "/ok-not-indexed");
    // Being indexed in either run is enough. /was-indexed answers 500 and was indexed before;
    // /indexed-no-answer is indexed now and has status 0. A 301 is no failure, and /never was
    // indexed in neither run.
    const std::vector<FailingPage> failing = indexed_but_failing(current, previous);
    ASSERT_EQ(failing.size(), 2u);
    EXPECT_EQ(failing[0].now.url, "/was-indexed");
    EXPECT_EQ(failing[0].shoulu_before, yes);
    EXPECT_EQ(failing[1].now.url, "/indexed-no-answer");
    // Without an earlier run /was-indexed cannot be known as once indexed, so /indexed-no-answer
    // alone is left.
    EXPECT_EQ(indexed_but_failing(current, std::nullopt).size(), 1u);
}

// A row of a run that kept the page facts, diagnosed `diagnosis`.
HistoryRow diagnosed(const std::string& url, const Text& shoulu, const char* diagnosis,
                     Text final_url = {}) {
    // The status is 200 whatever the diagnosis says, so the figures tested with these rows must
    // come from the diagnosis text. inlinks marks the row as one with page facts; its value 2
    // turns up again in the report's table.
    return {.url = url,
            .shoulu = shoulu,
            .zhuangtai = 200,
            .diagnosis = utf8_to_gbk(diagnosis),
            .final_url = std::move(final_url),
            .inlinks = 2};
}

TEST(FactFigures, TheDiagnosesTellWhyAndWhatToActOn) {
    // /d is indexed and the query of /h failed, so neither counts among the pages that are not
    // indexed, yet both still belong in the lists of duplicate titles and redirects. /unfetched
    // has no diagnosis.
    const RunRows run = run_of({
        diagnosed("/a", no, "错误页面（404）"),
        diagnosed("/b", no, "错误页面（500）"),
        diagnosed("/c", no, "层级过深（7）"),
        diagnosed("/d", yes, "标题与/c重复"),
        diagnosed("/e", no, "标题与/a重复"),
        diagnosed("/f", no, "标题与/c重复"),
        diagnosed("/g", no, "跳转（3次）到：/x", "/x"),
        diagnosed("/h", "查询失败"_gbk, "跳转循环", "/h2"),
        {.url = "/unfetched", .shoulu = no},
    });
    // Seven pages are not indexed. The parts of a diagnosis that vary are left out of the label:
    // 404 and 500 share the bar 错误页面, and titles repeated from /a and /c share 标题重复. With the
    // three single reasons that makes five bars.
    const std::vector<ChartBar> reasons = not_indexed_reason_bars(run);
    ASSERT_EQ(reasons.size(), 5u);
    EXPECT_EQ(reasons[1].count, 2); // the most frequent first
    EXPECT_EQ(reasons[2].count, 1);
    EXPECT_EQ(count_of(reasons, "错误页面"), 2);
    EXPECT_EQ(count_of(reasons, "标题重复"), 2);
    EXPECT_EQ(count_of(reasons, "层级过深"), 1);
    EXPECT_EQ(count_of(reasons, "跳转"), 1);
    EXPECT_EQ(count_of(reasons, "未诊断"), 1);

    // Excessive depth or a repeated title does not keep a page from being indexed, so /c, /e and
    // /f stay. Error pages, redirects and the page without a diagnosis are out, and /d is indexed
    // already.
    std::vector<Text> indexable;
    for (const HistoryRow& row : indexable_but_not_indexed(run))
        indexable.push_back(row.url);
    EXPECT_EQ(indexable, (std::vector<Text>{"/c", "/e", "/f"}));

    // Each pair holds a page and the page whose title it repeats, read from the diagnosis. Pages
    // with the same original are listed together: /f comes before /e, although its row comes
    // after. The groups are counted by their originals, /c and /a.
    const std::vector<TitleDuplicate> titles = title_duplicates(run);
    EXPECT_EQ(titles, (std::vector<TitleDuplicate>{{"/d", "/c"}, {"/f", "/c"}, {"/e", "/a"}}));
    EXPECT_EQ(title_groups(titles), 2u);
    // The number of hops is taken from the diagnosis text, 3 for /g. A loop has no number, so its
    // field stays empty instead of holding 0.
    EXPECT_EQ(redirect_chains(run),
              (std::vector<RedirectChain>{{"/g", 3, "/x"}, {"/h", std::nullopt, "/h2"}}));
}

// Past 6 kinds the rarest share one bar.
TEST(FactFigures, RareReasonsAreCountedTogether) {
    // The kind at index n gets n+1 rows, so the seven kinds have 1 to 7 rows each. Five keep their
    // own bar, with 3 to 7 rows; the first two share the last one, 1 + 2 = 3. noindex leads with
    // 7, its bracketed source left out of the label.
    std::vector<HistoryRow> rows;
    const char* kinds[] = {"无法访问", "跳转循环",           "需要JavaScript", "疑似软404",
                           "可收录",   "robots.txt禁止抓取", "noindex（meta）"};
    for (std::size_t kind = 0; kind < std::size(kinds); ++kind)
        for (std::size_t i = 0; i <= kind; ++i)
            rows.push_back(diagnosed("/", no, kinds[kind]));
    const std::vector<ChartBar> bars = not_indexed_reason_bars(run_of(rows));
    ASSERT_EQ(bars.size(), 6u);
    EXPECT_EQ(bars.front().label, "noindex");
    EXPECT_EQ(bars.back().label, "其他");
    EXPECT_EQ(bars.back().count, 1 + 2);
}

class ReportPage : public HistoryTest {};

// A page's address, a snapshot text and the site's host are the table's: none may add markup.
TEST_F(ReportPage, TextsOfTheTableAreEscapedAndEveryChartIsThere) {
    // Checked before the first finish_run(), while the history is still empty: writing has to fail
    // with a message instead of leaving a report without figures.
    EXPECT_EQ(write_report(folder_ / "none.html", store_).message,
              "还没有完成的采集，无法生成报告"_gbk);
    // The quote and the bracket in the middle would end an href attribute and its tag, so the
    // address tests the escaping within attributes as well as in text.
    const Text hostile = "http://a.test/<script>alert(1)</script>\"><img src=x onerror=alert(2)>";
    // This first run finds the page indexed. That makes its 404 in the second run a page that was
    // indexed and no longer opens, which one of the headings checked below counts.
    finish_run("a.test", {{.url = hostile, .shoulu = yes, .zhuangtai = 200}});
    finish_run("a.test", {{.url = hostile,
                           .shoulu = no,
                           .kuaizhao = "<b>",
                           .zhuangtai = 404,
                           .diagnosis = "错误页面（404）"_gbk,
                           .inlinks = 0},
                          {.url = "javascript:alert(3)",
                           .shoulu = no,
                           .zhuangtai = 200,
                           .diagnosis = "可收录"_gbk,
                           .inlinks = 0}});
    const std::filesystem::path file = folder_ / "report.html";
    ASSERT_TRUE(write_report(file, store_).ok);
    const std::string html = read_whole_file(file);
    // The report has no script and no image of its own, so these searches may cover the whole
    // page: a hit could only come from a row.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<img"), std::string::npos);
    EXPECT_EQ(html.find("href=\"javascript"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;&quot;&gt;&lt;img"),
              std::string::npos);
    // All charts can be expected because both runs use every_check and the second one has page
    // facts; without them some charts are replaced by a sentence.
    for (const std::string& name : report_chart_names())
        EXPECT_NE(html.find("data-chart=\"" + name + "\""), std::string::npos) << name;
    EXPECT_NE(html.find("已收录但现在打不开的页面（1）"), std::string::npos);
    EXPECT_NE(html.find("返回200但未收录的页面（1）"), std::string::npos);
    for (const char* fetching : {"<link", "url(", "@import", "<iframe"}) // nothing is fetched
        EXPECT_EQ(html.find(fetching), std::string::npos) << fetching;
}

// A run without a count is a gap in the line, not a point at 0; the line goes on after it.
TEST(SvgLineChart, RunsWithoutACountAreGaps) {
    // The empty second point splits the line. 12-01 is left without a neighbour and is drawn as a
    // circle alone, while 12-03 and 12-04 are joined. The label of the gap stays on the axis.
    const std::string svg = svg_line_chart(
        "trend", {{"12-01", 3}, {"12-02", std::nullopt}, {"12-03", 5}, {"12-04", 6}});
    EXPECT_EQ(occurrences(svg, "<circle"), 3u);
    EXPECT_EQ(occurrences(svg, "<polyline"), 1u); // 12-03 to 12-04; 12-01 stands alone
    EXPECT_NE(svg.find(">12-02</text>"), std::string::npos);
    // A count of 0 is a real point: nothing is split, and the three circles share one line.
    const std::string whole = svg_line_chart("trend", {{"12-01", 3}, {"12-02", 0}, {"12-03", 5}});
    EXPECT_EQ(occurrences(whole, "<circle"), 3u);
    EXPECT_EQ(occurrences(whole, "<polyline"), 1u);
    // A line break in a label becomes a second tspan, because SVG text does not break lines by
    // itself. A chart of one point has to work too.
    EXPECT_EQ(occurrences(svg_line_chart("t", {{"12-01\n08:00", 1}}), "<tspan"), 2u);
}

// A run that did not check the index is a gap of the trend; two runs of one day carry their time.
TEST_F(ReportPage, TheTrendHasGapsAndTheTimesOfRunsOfOneDay) {
    const std::vector<HistoryRow> rows = {{.url = "http://a.test/", .shoulu = yes}};
    // The start times are given because the fixture's own counter moves on a day per run and could
    // not put two runs on 12-02.
    finish_run("a.test", rows, every_check, "2026-12-01 08:00:00");
    // Naming check_status alone leaves check_index false. The row still says "yes", so the gap in
    // the trend must come from the run's options and not from its rows.
    finish_run("a.test", rows, {.check_status = true}, "2026-12-02 08:00:00");
    finish_run("a.test", rows, every_check, "2026-12-02 20:30:00");
    const std::optional<ReportInput> input = read_report_input(store_);
    ASSERT_TRUE(input);
    std::vector<std::string> labels;
    std::vector<std::optional<long long>> counts;
    for (const ChartPoint& point : input->trend) {
        labels.push_back(point.label);
        counts.push_back(point.count);
    }
    // The time is added below the date only where the date would be ambiguous: 12-01 has one run
    // and keeps the short label.
    EXPECT_EQ(labels, (std::vector<std::string>{"12-01", "12-02\n08:00", "12-02\n20:30"}));
    EXPECT_EQ(counts, (std::vector<std::optional<long long>>{1, std::nullopt, 1}));
    EXPECT_NE(report_html(*input).find("空缺处的那次采集未检查收录"), std::string::npos);
}

// The charts of what the run did not check are left out, each reason said in one sentence; the
// trend stays while an earlier run checked the index.
TEST_F(ReportPage, ChartsOfUncheckedOptionsAreLeftOutWithASentence) {
    const std::vector<HistoryRow> rows = {{.url = "http://a.test/", .shoulu = yes}};
    // The order matters: the earlier run checks the index and the reported one does not, so the
    // trend has a point to show while the other index charts have nothing.
    finish_run("a.test", rows);
    finish_run("a.test", rows, {.check_status = true});
    const std::string html = report_html(*read_report_input(store_));
    // The rows hold an index status in both runs, so these charts are left out because of the
    // options of the last run, not for lack of values.
    for (const char* name : {"index-coverage", "snapshot-age", "originality", "word-count"})
        EXPECT_EQ(html.find("data-chart=\"" + std::string(name) + "\""), std::string::npos) << name;
    for (const char* name : {"status-codes", "indexed-trend"})
        EXPECT_NE(html.find("data-chart=\"" + std::string(name) + "\""), std::string::npos) << name;
    // One sentence names all the charts that share a reason, hence exactly one occurrence for two
    // charts.
    EXPECT_EQ(occurrences(html, "本次未检查收录，无收录情况、快照时间图表。"), 1u);
    EXPECT_EQ(occurrences(html, "本次未检查原创度，无原创度分布、字数分布图表。"), 1u);
    // That sentence is for a history in which no run checked the index, and the first run here
    // did.
    EXPECT_EQ(html.find("历次采集都未检查收录"), std::string::npos);
    // The summary has to say "not checked" here, since a 0 would read as a site with no page
    // indexed.
    EXPECT_NE(html.find("<tr><td>已收录</td><td>未检查</td></tr>"), std::string::npos);
}

TEST_F(ReportPage, ThePagesAnsweringButNotIndexedShowTheirTitleAndSourcePage) {
    // The row has no page facts, so this list must work without them. The brackets in the title
    // test its escaping, and the source page is noted through the store's sources, not as a link.
    finish_run("a.test", {{.url = "http://a.test/p",
                           .shoulu = no,
                           .zhuangtai = 200,
                           .title = "甲<页>"_gbk,
                           .source = "http://a.test/"}});
    const std::string html = report_html(*read_report_input(store_));
    EXPECT_NE(html.find("<tr><th>网址</th><th>标题</th><th>来源页</th><th>收录状态</th></tr>"),
              std::string::npos);
    EXPECT_NE(html.find("<tr><td><a href=\"http://a.test/p\">http://a.test/p</a></td><td>"
                        "甲&lt;页&gt;</td><td><a href=\"http://a.test/\">http://a.test/</a></td>"
                        "<td>否</td></tr>"),
              std::string::npos)
        << html;
}

// The lists of the page facts: each with its rows, every text of a page escaped; broken links
// come with each page that links them and its anchor.
TEST_F(ReportPage, TheListsOfThePageFactsShowTheirPagesEscaped) {
    const std::string evil = "<script>alert(1)</script>";
    // Two links lead to /gone, which answers 404. The third leads to a page that answers 200, so
    // it must not count as broken.
    links = {{"http://a.test/", "http://a.test/gone", utf8_to_gbk("旧" + evil)},
             {"http://a.test/p", "http://a.test/gone", "again"},
             {"http://a.test/p", "http://a.test/", "home"}};
    // diagnosed() gives its rows status 200 and inlinks 2; /gone is written out in full because it
    // needs a 404.
    finish_run("a.test",
               {diagnosed("http://a.test/", no, "可收录"),
                {.url = "http://a.test/gone",
                 .shoulu = no,
                 .zhuangtai = 404,
                 .diagnosis = "错误页面（404）"_gbk,
                 .inlinks = 2},
                diagnosed("http://a.test/p", no, ("标题与http://a.test/" + evil + "重复").c_str()),
                diagnosed("http://a.test/" + evil, no, "跳转（2次）到：http://a.test/",
                          "http://a.test/")});
    const std::string html = report_html(*read_report_input(store_));
    EXPECT_EQ(html.find("<script"), std::string::npos);
    const std::string escaped = "&lt;script&gt;alert(1)&lt;/script&gt;";
    EXPECT_NE(html.find("data-chart=\"not-indexed-reasons\""), std::string::npos);
    // The two are the home page and /p: a repeated title still leaves a page indexable, while the
    // 404 and the redirect are out.
    EXPECT_NE(html.find("<h2>可收录但未收录的页面（2）</h2>"), std::string::npos);
    // The 2 in the last cell is the inlinks value recorded with the page facts, not a count of the
    // links above, of which only one leads to the home page.
    EXPECT_NE(html.find("<tr><td><a href=\"http://a.test/\">http://a.test/</a></td><td>可收录</td>"
                        "<td></td><td>2</td></tr>"),
              std::string::npos)
        << html;
    // Addresses and links are counted apart: /gone is one address, linked from two pages, and gets
    // a table row for each of these links.
    EXPECT_NE(html.find("<h2>死链（1个网址，2条链接）</h2>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td><a href=\"http://a.test/gone\">http://a.test/gone</a></td>"
                        "<td>404</td><td><a href=\"http://a.test/\">http://a.test/</a></td><td>旧" +
                        escaped + "</td></tr>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<td><a href=\"http://a.test/p\">http://a.test/p</a></td><td>again</td>"),
              std::string::npos);
    // The count of pages leaves out the page that has the title first: one group with one page
    // that repeats it.
    EXPECT_NE(html.find("<h2>重复标题（1组，1个页面）</h2>"), std::string::npos);
    EXPECT_NE(html.find("http://a.test/" + escaped + "</a></td></tr>"), std::string::npos);
    EXPECT_NE(html.find("<h2>跳转链（1）</h2>"), std::string::npos);
    // The 2 is the number of hops given in the diagnosis, followed by the final URL as a link.
    EXPECT_NE(html.find("http://a.test/" + escaped +
                        "</a></td><td>2</td><td><a href=\"http://"
                        "a.test/\">http://a.test/</a></td></tr>"),
              std::string::npos)
        << html;
    EXPECT_EQ(html.find("本次未记录页面信息"), std::string::npos);
}

// Without the facts their chart and lists are left out with a sentence each; so is what needs
// the index checked, and the broken links once data.mdb holds a later run.
TEST_F(ReportPage, WhatThePageFactsLackIsLeftOutWithASentence) {
    // This row sets no inlinks, so finish_run() records no page facts for it.
    finish_run("a.test", {{.url = "http://a.test/", .shoulu = no}});
    const std::string without = report_html(*read_report_input(store_));
    EXPECT_EQ(without.find("data-chart=\"not-indexed-reasons\""), std::string::npos);
    // The chart has its own sentence, and the four lists share another one.
    EXPECT_EQ(occurrences(without, "本次未记录页面信息，无未收录的原因图表。"), 1u);
    EXPECT_EQ(occurrences(without, "本次未记录页面信息，无可收录但未收录的页面、死链、重复标题、"
                                   "跳转链列表。"),
              1u);
    EXPECT_EQ(without.find("data-list=\"broken-links\""), std::string::npos);

    // This run has page facts but did not check the index, so the reason for leaving out the chart
    // is now a different one.
    finish_run("a.test", {diagnosed("http://a.test/", "", "可收录")}, {.check_status = true});
    // Starts a run of another site without finishing it. The report is still about the last
    // finished run of a.test, but the links in data.mdb are no longer taken as belonging to that
    // run, so the broken links are left out.
    ASSERT_TRUE(store_.journal().record_run({.input = "b.test", .site_host = "b.test"}));
    const std::string html = report_html(*read_report_input(store_));
    EXPECT_EQ(html.find("data-chart=\"not-indexed-reasons\""), std::string::npos);
    EXPECT_EQ(occurrences(html, "本次未检查收录，无未收录的原因图表。"), 1u);
    EXPECT_EQ(occurrences(html, "本次未检查收录，无可收录但未收录的页面列表。"), 1u);
    EXPECT_EQ(occurrences(html, "data.mdb中的链接已是之后一次采集的，无死链列表。"), 1u);
    // A list that needs neither the index nor the links stays, with 0 in its heading when it has
    // no rows.
    EXPECT_NE(html.find("<h2>跳转链（0）</h2>"), std::string::npos);
}

// A list shows its first 1,000 rows and says how many more there are.
TEST(ReportFactLists, ALongListShowsItsFirstRows) {
    // Built by hand, without a database: no previous run, no trend, and 1003 as the total of
    // broken links, which is kept apart from the rows that are listed.
    ReportInput input{run_of({}), std::nullopt, {}, BrokenLinks{{}, 1003, 1}};
    for (int i = 0; i < 1002; ++i) {
        // 1002 redirect loops are 2 above the limit. The status is changed from 200 to 301 to keep
        // these pages out of the list of pages that answer 200 without being indexed, which would
        // say "2 more" a second time.
        input.current.rows.push_back(diagnosed("/" + std::to_string(i), no, "跳转循环"));
        input.current.rows.back().zhuangtai = 301;
    }
    // Only the first 1,000 links are handed over; the 3 beyond them are known from the total
    // alone, 1003 - 1000.
    for (int i = 0; i < 1000; ++i)
        input.broken_links->first.push_back({"/gone", 404, "/" + std::to_string(i), "a"});
    const std::string html = report_html(input);
    EXPECT_EQ(occurrences(html, "<td>循环</td>"), 1000u);
    EXPECT_EQ(occurrences(html, "<p>另有 2 条未列出。</p>"), 1u);
    EXPECT_EQ(occurrences(html, "<p>另有 3 条未列出。</p>"), 1u);
}
