#pragma once
// The columns of the run's result table, each once: what the list shows, how it sorts, where the
// value comes from and which files carry it. The list, the exports and the store's reading of the
// rows all take their columns from here; a new column is one more line of result_columns() and
// its ColumnId.
#include <cstddef>
#include <string_view>
#include <vector>

#include "common/text/text.h"

namespace sitecrawler {

// The columns by name, for the code that needs one of them.
enum class ColumnId {
    row_number,
    url,
    index_state,
    snapshot,
    status,
    title,
    word_count,
    originality,
    highlights,
    source,
    diagnosis,
    final_url,
    response_ms,
    canonical,
    inlinks,
    description,
};

// How a column sorts in the list; the .xlsx file writes a number column's numbers as numbers.
enum class ColumnKind { text, number, date };

// Where a column's value comes from: the row's number in the list, a column of table url, the
// source of table link_source (the page that first linked the row's URL), or a column of table
// page_facts (empty for a row whose page has none).
enum class ColumnSource { row_number, url_table, link_source, page_facts };

// Where a column appears.
enum class ColumnPlace {
    list,  // shown in the list by default; written to every file (.xls, .xlsx, .csv)
    files, // hidden in the list unless chosen in its header menu; only in the .xlsx and .csv files
};

struct ResultColumn {
    ColumnId id;
    std::string_view title; // UTF-8, as the user sees it
    std::string_view key;   // ASCII, the column's name in machine-readable output (--json)
    int width;              // in the list, in pixels; 0: the list's own default
    ColumnKind kind;
    ColumnSource source;
    std::string_view field; // the column of the source table; empty for the row number
    ColumnPlace place;
};

// 序号, 链接, 收录状态, 快照, 状态码 (the list's), then 标题, 字数, 原创度, 飘红, 来源页, 诊断,
// 最终URL, 响应毫秒, 规范链接, 入链数, 描述 (the files'). The row number comes first, the URL
// (table url's column `url`) second.
const std::vector<ResultColumn>& result_columns();

const ResultColumn& result_column(ColumnId id);

// Where the column stands in a row of the list, whose own columns come first and the files'
// after them, each in the table's order.
std::size_t list_position(ColumnId id);

// The title in GBK, as the store's texts are.
Text column_title(const ResultColumn& column);

// The kind of the column titled `title` (GBK); text for a title of no result column.
ColumnKind column_kind(const Text& title);

} // namespace sitecrawler
