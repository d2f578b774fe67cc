/*
 * Holds the one table of result columns and the lookups on it. They walk it from the top, so the
 * order of its lines decides the positions that list_position returns, and a new column needs only
 * its ColumnId and a line here to be found. Titles stand in the table as UTF-8 and become GBK when
 * compared or handed out.
 */
#include "crawler/results/result_columns.h"

#include "common/text/charset.h"

namespace sitecrawler {

const std::vector<ResultColumn>& result_columns() {
    using enum ColumnKind;
    using enum ColumnSource;
    using enum ColumnPlace;
    // Built once, on the first call, and kept until the program ends, so the references given out
    // here and by result_column stay valid.
    static const std::vector<ResultColumn> columns{
        {ColumnId::row_number, "序号", "row", 50, number, row_number, "", list},
        {ColumnId::url, "链接", "url", 420, text, url_table, "url", list},
        {ColumnId::index_state, "收录状态", "index_state", 65, text, url_table, "shoulu", list},
        {ColumnId::snapshot, "快照", "snapshot", 150, date, url_table, "kuaizhao", list},
        {ColumnId::status, "状态码", "status", 60, number, url_table, "zhuangtai", list},
        {ColumnId::title, "标题", "title", 0, text, url_table, "title", files},
        {ColumnId::word_count, "字数", "words", 0, number, url_table, "zishu", files},
        {ColumnId::originality, "原创度", "originality", 0, number, url_table, "yuanchuangdu",
         files},
        {ColumnId::highlights, "飘红", "highlights", 0, number, url_table, "piaohong", files},
        {ColumnId::source, "来源页", "source", 0, text, link_source, "source", files},
        {ColumnId::diagnosis, "诊断", "diagnosis", 0, text, page_facts, "diagnosis", files},
        {ColumnId::final_url, "最终URL", "final_url", 0, text, page_facts, "final_url", files},
        {ColumnId::response_ms, "响应毫秒", "response_ms", 0, number, page_facts, "total_ms",
         files},
        {ColumnId::canonical, "规范链接", "canonical", 0, text, page_facts, "canonical", files},
        {ColumnId::inlinks, "入链数", "inlinks", 0, number, page_facts, "inlinks", files},
        {ColumnId::description, "描述", "description", 0, text, page_facts, "description", files},
    };
    return columns;
}

const ResultColumn& result_column(ColumnId id) {
    for (const ResultColumn& column : result_columns())
        if (column.id == id)
            return column;
    return result_columns().front(); // every ColumnId has its line
}

// Counts the columns of the same place that stand before this one; file columns then follow all
// the list columns. Status has four list columns before it and gets 4. Diagnosis has five file
// columns before it, plus the five of the list, and gets 10.
std::size_t list_position(ColumnId id) {
    const ColumnPlace place = result_column(id).place;
    std::size_t position = 0;
    for (const ResultColumn& column : result_columns()) {
        if (column.id == id)
            break;
        // The comparison adds 1 when the place matches and 0 otherwise.
        position += column.place == place;
    }
    if (place == ColumnPlace::files)
        for (const ResultColumn& column : result_columns())
            position += column.place == ColumnPlace::list;
    return position;
}

Text column_title(const ResultColumn& column) {
    return utf8_to_gbk(column.title);
}

// Looks a column up by its GBK title, and the first match wins, so two columns of different kinds
// must not share a title. 状态码 gives number; a title not in the table is treated as text.
ColumnKind column_kind(const Text& title) {
    for (const ResultColumn& column : result_columns())
        if (column_title(column) == title)
            return column.kind;
    return ColumnKind::text;
}

} // namespace sitecrawler
