/*
 * Builds the part of the report that rests on page facts, as HTML tables. fact_lists_html first
 * decides which lists the run has data for and puts a sentence in place of the others; each list
 * function then fetches its rows and renders them. Headings give the full totals while the tables
 * stop at a limit, and left_out is handed the total to account for the difference.
 */
#include "crawler/history/fact_lists.h"

#include "crawler/history/fact_figures.h"
#include "crawler/history/html_text.h"
#include "crawler/history/report.h"
#include "crawler/history/report_list.h"

namespace sitecrawler {

namespace {
// Adds no escaping: the argument must already be HTML, from html_link, html_from_gbk or a number.
std::string cell(const std::string& html) {
    return "<td>" + html + "</td>";
}

std::string indexable_list(const RunRows& run) {
    const std::vector<HistoryRow> rows = indexable_but_not_indexed(run);
    std::string html = "<h2>可收录但未收录的页面（" + std::to_string(rows.size()) +
                       "）</h2>\n<table data-list=\"indexable-not-indexed\"><tr><th>网址</th>"
                       "<th>诊断</th>" +
                       heading(ColumnId::source) + "<th>入链数</th></tr>\n";
    // A row without a count of inlinks shows 0, the same as a page with none.
    for (std::size_t i = 0; i < rows.size() && i < most_list_rows; ++i)
        html += "<tr>" + cell(html_link(rows[i].url)) + cell(html_from_gbk(rows[i].diagnosis)) +
                cell(html_link(rows[i].source)) +
                cell(std::to_string(rows[i].inlinks.value_or(0))) + "</tr>\n";
    return html + "</table>\n" + left_out(rows.size());
}

// The totals come from BrokenLinks itself, since `first` holds just the first links. There is no
// row limit here because read_report_input already asks for at most most_list_rows of them.
std::string broken_list(const BrokenLinks& broken) {
    std::string html =
        "<h2>死链（" + std::to_string(broken.targets) + "个网址，" + std::to_string(broken.links) +
        "条链接）</h2>\n<table data-list=\"broken-links\"><tr><th>网址</th>" +
        heading(ColumnId::status) + heading(ColumnId::source) + "<th>锚文本</th></tr>\n";
    for (const BrokenLink& link : broken.first)
        html += "<tr>" + cell(html_link(link.target)) + cell(std::to_string(link.status)) +
                cell(html_link(link.source)) + cell(html_from_gbk(link.anchor)) + "</tr>\n";
    // A row stands for a link, not a target, so the links are the total to compare with: 2 dead
    // addresses linked from 5 places make 5 rows.
    return html + "</table>\n" + left_out(static_cast<std::size_t>(broken.links));
}

std::string title_list(const RunRows& run) {
    const std::vector<TitleDuplicate> pages = title_duplicates(run);
    std::string html = "<h2>重复标题（" + std::to_string(title_groups(pages)) + "组，" +
                       std::to_string(pages.size()) +
                       "个页面）</h2>\n<table data-list=\"duplicate-titles\"><tr><th>网址</th>"
                       "<th>标题相同的首个页面</th></tr>\n";
    for (std::size_t i = 0; i < pages.size() && i < most_list_rows; ++i)
        html += "<tr>" + cell(html_link(pages[i].url)) + cell(html_link(pages[i].first_url)) +
                "</tr>\n";
    return html + "</table>\n" + left_out(pages.size());
}

std::string redirect_list(const RunRows& run) {
    const std::vector<RedirectChain> chains = redirect_chains(run);
    std::string html = "<h2>跳转链（" + std::to_string(chains.size()) +
                       "）</h2>\n<table data-list=\"redirect-chains\"><tr><th>网址</th>"
                       "<th>跳转次数</th><th>最终URL</th></tr>\n";
    // A chain without a hop count is a loop and shows "循环" instead of a number.
    for (std::size_t i = 0; i < chains.size() && i < most_list_rows; ++i)
        html += "<tr>" + cell(html_link(chains[i].url)) +
                cell(chains[i].hops ? std::to_string(*chains[i].hops) : "循环") +
                cell(html_link(chains[i].final_url)) + "</tr>\n";
    return html + "</table>\n" + left_out(chains.size());
}

// Both texts go into the markup unescaped, so they have to be plain literals, as they are in the
// calls below.
std::string left_out_sentence(const char* reason, const char* lists) {
    return std::string("<p class=\"left-out\">") + reason + "，无" + lists + "列表。</p>\n";
}
} // namespace

std::string fact_lists_html(const ReportInput& input) {
    const RunRows& run = input.current;
    // Tested first because all four lists are then replaced by one sentence.
    if (!has_page_facts(run))
        return left_out_sentence("本次未记录页面信息",
                                 "可收录但未收录的页面、死链、重复标题、跳转链");
    std::string html = run.run.options.check_index
                           ? indexable_list(run)
                           : left_out_sentence("本次未检查收录", "可收录但未收录的页面");
    // Depends on the link data alone, not on the run's options. The title and redirect lists after
    // it need no more than the page facts, so they have no further test.
    html += input.broken_links ? broken_list(*input.broken_links)
                               : left_out_sentence("data.mdb中的链接已是之后一次采集的", "死链");
    return html + title_list(run) + redirect_list(run);
}

} // namespace sitecrawler
