/*
 * Builds the report page and writes it to a file. write_report has read_report_input gather the
 * last finished run, the one before it, the trend, the broken links and the pushed URLs into one
 * ReportInput; report_html then joins the page from that alone, without going back to the store.
 * The charts are driven by a table whose entries name what they need of the run, and is_met
 * decides both whether a chart is drawn and whether a sentence explains its absence. Text from the
 * rows is escaped before it enters the markup.
 */
#include "crawler/history/report.h"

#include <algorithm>
#include <map>

#include "common/text/charset.h"
#include "crawler/history/fact_figures.h"
#include "crawler/history/fact_lists.h"
#include "crawler/history/html_text.h"
#include "crawler/history/report_figures.h"
#include "crawler/history/report_list.h"
#include "crawler/results/file_replace.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

namespace {
// The trend keeps the latest runs up to this number.
constexpr std::size_t trend_runs = 30;

// Kept inline so that the page needs no second file. The rule for body>h2 reaches the headings of
// the lists, which stand directly in the body, but not the captions inside the figures.
constexpr const char* style = R"(<style>
body{font-family:sans-serif;margin:24px;color:#222;background:#fff}
h1{font-size:22px}h2{font-size:16px;margin:4px 0}body>h2{margin-top:24px}
.charts{display:flex;flex-wrap:wrap;gap:16px}
figure{margin:0;padding:8px;border:1px solid #ddd;border-radius:4px}
table{border-collapse:collapse;margin:8px 0 24px}
td,th{border:1px solid #ccc;padding:3px 8px;text-align:left;font-size:13px}
th{background:#f2f2f2}.summary td{border:none;padding:2px 12px 2px 0}
</style>)";

// What a chart needs of the run's options; without it the chart would show zeros for what was
// never looked at. The reasons of the pages not indexed need the index checked and the page facts
// kept.
enum class ChartNeeds { index, status, originality, index_in_a_run, facts_and_index };

// The caption is used twice: above the chart, and in the sentence that stands in for it when it is
// left out.
struct Chart {
    const char* name;
    const char* caption;
    ChartNeeds needs;
    std::vector<ChartBar> (*bars)(const RunRows&); // null: the trend's line
};
// The order here is the order on the page, in report_chart_names and among the captions of a
// left-out sentence.
constexpr Chart charts[] = {
    {"index-coverage", "收录情况", ChartNeeds::index, index_coverage_bars},
    {"not-indexed-reasons", "未收录的原因", ChartNeeds::facts_and_index, not_indexed_reason_bars},
    {"status-codes", "状态码", ChartNeeds::status, status_code_bars},
    {"snapshot-age", "快照时间", ChartNeeds::index, snapshot_age_bars},
    {"originality", "原创度分布", ChartNeeds::originality, originality_bars},
    // word counts are kept with the originality estimate
    {"word-count", "字数分布", ChartNeeds::originality, word_count_bars},
    {"indexed-trend", "历次采集的收录数", ChartNeeds::index_in_a_run, nullptr},
};
// Sets the order of the left-out sentences. A value of ChartNeeds missing here would let its
// charts vanish without a sentence.
constexpr ChartNeeds reasons[] = {ChartNeeds::index, ChartNeeds::status, ChartNeeds::originality,
                                  ChartNeeds::index_in_a_run, ChartNeeds::facts_and_index};

bool is_met(ChartNeeds needs, const ReportInput& input) {
    const RunOptions& options = input.current.run.options;
    switch (needs) {
    case ChartNeeds::index:
        return options.check_index;
    case ChartNeeds::status:
        return options.check_status;
    case ChartNeeds::originality:
        return options.check_originality;
    case ChartNeeds::facts_and_index:
        return options.check_index && has_page_facts(input.current);
    case ChartNeeds::index_in_a_run:
        break;
    }
    // Reached for index_in_a_run: one run with a count is enough to draw the line, whatever the
    // current run checked.
    return std::any_of(input.trend.begin(), input.trend.end(),
                       [](const ChartPoint& point) { return point.count.has_value(); });
}

// Meaningful just for a need that is_met has refused, as it does not test that itself.
const char* unmet_text(ChartNeeds needs, const ReportInput& input) {
    switch (needs) {
    case ChartNeeds::index:
        return "本次未检查收录";
    case ChartNeeds::status:
        return "本次未检查状态码";
    case ChartNeeds::originality:
        return "本次未检查原创度";
    case ChartNeeds::facts_and_index:
        // Two things can be lacking here. Missing page facts are named first, even if the index
        // was not checked either; with the facts present, the index check must be what is missing.
        return has_page_facts(input.current) ? "本次未检查收录" : "本次未记录页面信息";
    case ChartNeeds::index_in_a_run:
        break;
    }
    return "历次采集都未检查收录";
}

std::string figure(const Chart& chart, const std::string& svg) {
    return std::string("<figure><h2>") + chart.caption + "</h2>" + svg + "</figure>\n";
}

std::string chart_svg(const Chart& chart, const ReportInput& input) {
    return chart.bars ? svg_bar_chart(chart.name, chart.bars(input.current))
                      : svg_line_chart(chart.name, input.trend);
}

// "本次未检查收录，无收录情况、快照时间图表。": one sentence for the charts left out for one
// reason.
std::string left_out_charts(const ReportInput& input) {
    std::string html;
    // A run with page facts but without an index check gives two sentences that begin alike, one
    // for "收录情况、快照时间" and one for "未收录的原因", because these are separate needs.
    for (ChartNeeds reason : reasons) {
        if (is_met(reason, input))
            continue;
        std::string captions;
        for (const Chart& chart : charts)
            if (chart.needs == reason)
                captions += (captions.empty() ? "" : "、") + std::string(chart.caption);
        html += std::string("<p class=\"left-out\">") + unmet_text(reason, input) + "，无" +
                captions + "图表。</p>\n";
    }
    return html;
}

std::string charts_html(const ReportInput& input) {
    std::string html = "<div class=\"charts\">\n";
    for (const Chart& chart : charts)
        if (is_met(chart.needs, input))
            html += figure(chart, chart_svg(chart, input));
    html += "</div>\n" + left_out_charts(input);
    // The note on gaps belongs to the trend line, so it appears only when that line is drawn and
    // at least one of its points has no count.
    if (is_met(ChartNeeds::index_in_a_run, input) &&
        std::any_of(input.trend.begin(), input.trend.end(),
                    [](const ChartPoint& point) { return !point.count; }))
        html += "<p>历次采集的收录数：空缺处的那次采集未检查收录。</p>\n";
    return html;
}

// Keeps three cases apart: no status recorded gives an empty cell, 0 gives "无应答", and other codes
// are shown as numbers.
std::string status_html(const std::optional<int>& status) {
    return status ? (*status == 0 ? std::string("无应答") : std::to_string(*status)) : "";
}

std::string not_indexed_list(const RunRows& run) {
    const std::vector<HistoryRow> rows = answering_but_not_indexed(run);
    std::string html = "<h2>返回200但未收录的页面（" + std::to_string(rows.size()) +
                       "）</h2>\n"
                       "<table data-list=\"not-indexed\"><tr><th>网址</th>" +
                       heading(ColumnId::title) + heading(ColumnId::source) +
                       heading(ColumnId::index_state) + "</tr>\n";
    // The heading counts all rows and the table stops at the limit; left_out gets the full count.
    for (std::size_t i = 0; i < rows.size() && i < most_list_rows; ++i)
        html += "<tr><td>" + html_link(rows[i].url) + "</td><td>" + html_from_gbk(rows[i].title) +
                "</td><td>" + html_link(rows[i].source) + "</td><td>" +
                html_from_gbk(rows[i].shoulu) + "</td></tr>\n";
    return html + "</table>\n" + left_out(rows.size());
}

std::string failing_list(const ReportInput& input) {
    const std::vector<FailingPage> pages = indexed_but_failing(input.current, input.previous);
    std::string html = "<h2>已收录但现在打不开的页面（" + std::to_string(pages.size()) +
                       "）</h2>\n"
                       "<table data-list=\"failing\"><tr><th>网址</th>" +
                       heading(ColumnId::status) + heading(ColumnId::index_state) +
                       "<th>上次收录状态</th></tr>\n";
    // The last column stays empty for a page that the previous run did not have, or when there is
    // no previous run.
    for (std::size_t i = 0; i < pages.size() && i < most_list_rows; ++i)
        html += "<tr><td>" + html_link(pages[i].now.url) + "</td><td>" +
                status_html(pages[i].now.zhuangtai) + "</td><td>" +
                html_from_gbk(pages[i].now.shoulu) + "</td><td>" +
                html_from_gbk(pages[i].shoulu_before) + "</td></tr>\n";
    return html + "</table>\n" + left_out(pages.size());
}

std::string summary_html(const ReportInput& input) {
    const RunRows& run = input.current;
    // The front bar is "已收录", the first label index_coverage_bars sets up, and it exists even for
    // a run without rows. An unchecked index is worded as such, so that it does not read as 0
    // indexed pages.
    const std::string indexed = run.run.options.check_index
                                    ? std::to_string(index_coverage_bars(run).front().count)
                                    : std::string("未检查");
    std::string html = "<table class=\"summary\">\n<tr><td>输入</td><td>" +
                       html_from_gbk(run.run.input) + "</td></tr>\n<tr><td>开始时间</td><td>" +
                       html_from_gbk(run.run.started) + "</td></tr>\n<tr><td>完成时间</td><td>" +
                       html_from_gbk(run.run.finished) + "</td></tr>\n<tr><td>网址数</td><td>" +
                       std::to_string(run.rows.size()) + "</td></tr>\n<tr><td>已收录</td><td>" +
                       indexed + "</td></tr>\n";
    if (input.previous)
        html += "<tr><td>上次采集</td><td>" + html_from_gbk(input.previous->run.started) +
                "</td></tr>\n";
    return html + "</table>\n";
}

// The month and day of a run's start ("2026-12-31 08:00:00" -> "12-31").
std::string run_day(const HistoryRun& run) {
    // The length test keeps substr within the text; a shorter start time is shown whole.
    return gbk_to_utf8(run.started.size() >= 10 ? run.started.substr(5, 5) : run.started);
}

// The day of each run; of runs that share their day with another, the time below it
// ("12-31\n08:00").
std::vector<std::string> run_labels(const std::vector<HistoryRun>& runs) {
    // Counted in a pass of its own, because the first run of a shared day must already know that
    // others follow. The key has no year, so runs on the same day of two different years get their
    // times as well.
    std::map<std::string, int> runs_of_day;
    for (const HistoryRun& run : runs)
        ++runs_of_day[run_day(run)];
    std::vector<std::string> labels;
    for (const HistoryRun& run : runs) {
        std::string label = run_day(run);
        // The time sits at bytes 11 to 15, so at least 16 bytes are needed.
        if (runs_of_day[label] > 1 && run.started.size() >= 16)
            label += "\n" + gbk_to_utf8(run.started.substr(11, 5));
        labels.push_back(std::move(label));
    }
    return labels;
}
} // namespace

std::vector<std::string> report_chart_names() {
    std::vector<std::string> names;
    for (const Chart& chart : charts)
        names.emplace_back(chart.name);
    return names;
}

// The pieces are joined in page order, and each returns finished HTML. Lists with nothing to show
// still print their heading and count, except the pushed URLs, which then add nothing.
std::string report_html(const ReportInput& input) {
    const std::string host = html_from_gbk(input.current.run.site_host);
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta "
           "charset=\"utf-8\">\n<title>采集报告 " +
           host + "</title>\n" + style + "</head>\n<body>\n<h1>采集报告：" + host + "</h1>\n" +
           summary_html(input) + charts_html(input) + not_indexed_list(input.current) +
           failing_list(input) + fact_lists_html(input) +
           push_follow_ups_html(input.pushed, most_list_rows) + "</body></html>\n";
}

std::optional<ReportInput> read_report_input(UrlStore& store) {
    LastRuns last = read_last_runs(store);
    if (!last.current)
        return std::nullopt;
    // Moves the runs out of `last`, so from here on the current run is read through `input`.
    ReportInput input{
        std::move(*last.current), std::move(last.previous), {}, {}, std::move(last.pushed)};
    // The links are taken only while the data file still belongs to this run; otherwise those of a
    // later run would be listed under it. Left unset, the field makes the report print a sentence
    // instead.
    if (store.history().is_in_data_file(input.current.run.id))
        input.broken_links = store.links().broken_links(most_list_rows);
    std::vector<HistoryRun> runs =
        runs_of_site(store.history().runs(), input.current.run.site_host);
    // Cuts from the front, where the oldest runs are: of 34 runs the first 4 go.
    if (runs.size() > trend_runs)
        runs.erase(runs.begin(), runs.end() - trend_runs);
    // Made after the cut, so a run that shared its day only with a dropped run gets no time in its
    // label.
    const std::vector<std::string> labels = run_labels(runs);
    // A run without an index check gets an empty point rather than 0, which would look like a site
    // with no indexed pages. Its rows are not counted at all.
    for (std::size_t i = 0; i < runs.size(); ++i)
        input.trend.push_back(
            {labels[i], runs[i].options.check_index
                            ? std::optional(store.history().indexed_rows(runs[i].id))
                            : std::nullopt});
    return input;
}

ExportOutcome write_report(const std::filesystem::path& file, UrlStore& store) {
    const std::optional<ReportInput> input = read_report_input(store);
    // Returns before the file is touched, so an existing report stays when no run has finished.
    if (!input)
        return {false, "还没有完成的采集，无法生成报告"_gbk};
    return write_file_replacing(file, report_html(*input));
}

} // namespace sitecrawler
