#include "crawler/analysis/result_table.h"

#include <optional>
#include <unordered_map>

#include "common/text/charset.h"
#include "common/text/time_text.h"
#include "crawler/crawl/url_store.h"

namespace sitecrawler {

namespace {
// What the exported files add after the list's columns, for every URL of the table.
const Text file_columns_query =
    "select url.url, url.title, url.zishu, url.yuanchuangdu, url.piaohong, link_source.source "
    "from url left join link_source on link_source.url = url.url";
const Text rows_with_results =
    "select count(id) from url where shoulu is not null or zhuangtai is not null";

TextList file_column_titles() {
    return {"标题"_gbk, "字数"_gbk, "原创度"_gbk, "飘红"_gbk, "来源页"_gbk};
}

Text column_title(const Text& expression) {
    const Text trimmed = trim_spaces(expression);
    const std::size_t as = trimmed.find("as ");
    return as == Text::npos ? trimmed : trimmed.substr(as + 3);
}

Text shown_cell(const Text& value) {
    if (value.find("年"_gbk) == Text::npos)
        return value;
    const std::optional<DateTime> date = parse_date_time(value);
    if (!date)
        return value;
    Text shown = 时间_到文本(*date, time_layout_date);
    return shown.empty() ? value : shown;
}

// The column of the row's URL: the one titled 链接 (analysis_row_query lists it first).
std::optional<std::size_t> url_column(const TextList& expressions) {
    for (std::size_t k = 0; k < expressions.size(); ++k)
        if (column_title(expressions[k]) == "链接"_gbk)
            return k;
    return std::nullopt;
}

// For every URL of the table the cells of file_column_titles.
std::unordered_map<Text, TextList> file_cells_by_url(UrlStore& store) {
    std::unordered_map<Text, TextList> cells;
    store.query_rows(file_columns_query, [&cells](const TextList& columns) {
        if (!columns.empty())
            cells.emplace(columns.front(), TextList(columns.begin() + 1, columns.end()));
        return true;
    });
    return cells;
}
} // namespace

TextList column_expressions(const Text& row_query) {
    const Text columns = text_between(row_query, "select", "from");
    TextList expressions;
    if (columns.empty())
        return expressions;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = columns.find(',', start);
        expressions.push_back(columns.substr(start, comma - start));
        if (comma == Text::npos)
            return expressions;
        start = comma + 1;
    }
}

run_event::ResultList read_result_list(UrlStore& store, const Text& row_query,
                                       const std::vector<int>& widths) {
    const TextList expressions = column_expressions(row_query);
    run_event::ResultList list{{"序号"_gbk}, widths, {}, file_column_titles()};
    for (const Text& expression : expressions)
        list.titles.push_back(column_title(expression));
    const std::optional<std::size_t> url_at = url_column(expressions);
    const std::unordered_map<Text, TextList> by_url = file_cells_by_url(store);
    const TextList no_cells(list.file_titles.size());
    store.query_rows(row_query, [&](const TextList& columns) {
        TextList cells{std::to_string(list.rows.size() + 1)};
        for (std::size_t k = 0; k < expressions.size(); ++k)
            cells.push_back(k < columns.size() ? shown_cell(columns[k]) : Text());
        list.rows.push_back(std::move(cells));
        const auto found =
            url_at && *url_at < columns.size() ? by_url.find(columns[*url_at]) : by_url.end();
        list.file_cells.push_back(found == by_url.end() ? no_cells : found->second);
        return true;
    });
    return list;
}

bool holds_finished_run(UrlStore& store) {
    if (const std::optional<RunRecord> record = store.recorded_run())
        return record->finished();
    return store.query_number(rows_with_results) > 0;
}

} // namespace sitecrawler
