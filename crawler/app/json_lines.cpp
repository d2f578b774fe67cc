/*
 * Writes a run's results as JSON lines: one object for a result row, and one with the run's
 * counts. result_json_line walks the result columns in order, cell_of finds each cell and
 * json_value picks null, a bare number or a string for it. Neither kind of line ends in a newline;
 * that is left to the caller.
 */
#include "crawler/app/json_lines.h"

#include "common/text/charset.h"
#include "common/text/json_text.h"
#include "crawler/results/result_columns.h"

namespace sitecrawler {

namespace {
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number as JSON writes it: "-" or not, digits without a leading 0, a fraction or not.
bool is_json_number(std::string_view text) {
    // "-0.5" passes; "007", "1.", ".5", "+3" and "1e5" do not, and json_value then writes them as
    // strings.
    std::size_t at = text.starts_with('-') ? 1 : 0;
    const std::size_t first = at;
    while (at < text.size() && is_digit(text[at]))
        ++at;
    if (at == first || (text[first] == '0' && at - first > 1))
        return false;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction = ++at;
        while (at < text.size() && is_digit(text[at]))
            ++at;
        if (at == fraction)
            return false;
    }
    return at == text.size();
}

std::string json_value(const ResultColumn& column, const Text& cell) {
    if (cell.empty())
        return "null";
    if (column.kind == ColumnKind::number && is_json_number(cell))
        return cell;
    return json_string(gbk_to_utf8(cell));
}

const Text& cell_of(const run_event::ResultList& list, std::size_t row,
                    const ResultColumn& column) {
    static const Text none;
    // Positions count the list's own columns first and the file columns after them, so with 10
    // titles position 12 is file cell 2. A row or cell that is not there gives the shared empty
    // text, which json_value writes as null.
    const std::size_t at = list_position(column.id);
    const std::size_t own = list.titles.size();
    if (column.place == ColumnPlace::list)
        return row < list.rows.size() && at < list.rows[row].size() ? list.rows[row][at] : none;
    return row < list.file_cells.size() && at - own < list.file_cells[row].size()
               ? list.file_cells[row][at - own]
               : none;
}
} // namespace

std::string result_json_line(const run_event::ResultList& list, std::size_t row) {
    std::string line = "{";
    for (const ResultColumn& column : result_columns()) {
        if (line.size() > 1)
            line += ",";
        line += json_string(column.key) + ":" + json_value(column, cell_of(list, row, column));
    }
    return line + "}";
}

std::string summary_json_line(const RunCounts& counts) {
    const auto field = [](const char* name, long long value) {
        return json_string(name) + ":" + std::to_string(value);
    };
    // Adding 1000 and dropping the first digit keeps the leading zeros: 5042 ms gives 5, then 1042
    // cut to 042, so 5.042.
    const std::string seconds =
        std::to_string(counts.ms / 1000) + "." + std::to_string(1000 + counts.ms % 1000).substr(1);
    return "{\"summary\":{" + field("urls", counts.urls) + "," + field("indexed", counts.indexed) +
           "," + field("not_indexed", counts.not_indexed) + "," +
           field("query_failed", counts.query_failed) + "," +
           field("articles_written", counts.articles_written) + ",\"seconds\":" + seconds + "}}";
}

} // namespace sitecrawler
