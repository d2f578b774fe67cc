#include "crawler/results/xlsx_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include <xlsxwriter.h>

#include "common/text/charset.h"
#include "crawler/results/file_replace.h"
#include "crawler/results/result_columns.h"

namespace sitecrawler {

namespace {

// A cell holds at most 32,767 characters; longer texts are cut at a character boundary.
constexpr std::size_t max_cell_characters = 32767;

struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};
using Workbook = std::unique_ptr<lxw_workbook, WorkbookCloser>;

std::string cell_utf8(const Text& gbk) {
    std::string utf8 = gbk_to_utf8(gbk);
    std::size_t characters = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const bool starts_character = (static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80;
        if (starts_character && ++characters > max_cell_characters) {
            utf8.resize(at);
            break;
        }
    }
    return utf8;
}

// Column widths in characters: the widest cell (a GBK byte is one character width, so a
// Chinese character counts two), within these bounds.
constexpr std::size_t narrowest_column = 6;
constexpr std::size_t widest_column = 60;

// The columns whose cells are numbers wherever they read as one.
bool is_number_column(const Text& title) {
    return column_kind(title) == ColumnKind::number;
}

// The whole text as a decimal number ("200", "0.6667", "-3"); nothing for anything else ("inf"
// included).
std::optional<double> number_in(const Text& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::vector<double> column_widths(const TextList& titles, const std::vector<TextList>& rows) {
    std::vector<std::size_t> widest(titles.size());
    auto widen = [&widest](const TextList& cells) {
        for (std::size_t column = 0; column < cells.size() && column < widest.size(); ++column)
            widest[column] = std::max(widest[column], cells[column].size());
    };
    widen(titles);
    for (const TextList& row : rows)
        widen(row);
    std::vector<double> widths;
    for (std::size_t width : widest)
        widths.push_back(
            static_cast<double>(std::clamp(width + 2, narrowest_column, widest_column)));
    return widths;
}

bool write_cell(lxw_worksheet* sheet, std::size_t row, std::size_t column, const Text& cell,
                bool number_column) {
    const auto at_row = static_cast<lxw_row_t>(row);
    const auto at_column = static_cast<lxw_col_t>(column);
    if (const std::optional<double> number = number_column ? number_in(cell) : std::nullopt)
        return worksheet_write_number(sheet, at_row, at_column, *number, nullptr) == LXW_NO_ERROR;
    const std::string text = cell_utf8(cell);
    return worksheet_write_string(sheet, at_row, at_column, text.c_str(), nullptr) == LXW_NO_ERROR;
}

// `numbers`: for each column whether its cells are written as numbers where they read as one.
bool write_row(lxw_worksheet* sheet, std::size_t row, const TextList& cells,
               const std::vector<bool>& numbers) {
    for (std::size_t column = 0; column < cells.size(); ++column) {
        if (cells[column].empty()) {
            continue;
        }
        const bool number_column = column < numbers.size() && numbers[column];
        if (!write_cell(sheet, row, column, cells[column], number_column)) {
            return false;
        }
    }
    return true;
}

// Widths for every column and the title row frozen, so that it stays in view while scrolling.
bool lay_out(lxw_worksheet* sheet, const TextList& titles, const std::vector<TextList>& rows) {
    const std::vector<double> widths = column_widths(titles, rows);
    for (std::size_t column = 0; column < widths.size(); ++column) {
        const auto at = static_cast<lxw_col_t>(column);
        if (worksheet_set_column(sheet, at, at, widths[column], nullptr) != LXW_NO_ERROR) {
            return false;
        }
    }
    worksheet_freeze_panes(sheet, 1, 0);
    return true;
}

// The titles frozen in row 0, the rows below them.
bool write_sheet(lxw_workbook* workbook, const char* name, const TextList& titles,
                 const std::vector<TextList>& rows) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, name);
    if (!sheet) {
        return false;
    }
    std::vector<bool> numbers;
    for (const Text& title : titles) {
        numbers.push_back(is_number_column(title));
    }
    bool written = lay_out(sheet, titles, rows) && write_row(sheet, 0, titles, {});
    for (std::size_t row = 0; written && row < rows.size(); ++row) {
        written = write_row(sheet, row + 1, rows[row], numbers);
    }
    return written;
}

bool fits(const TextList& titles, const std::vector<TextList>& rows) {
    return rows.size() + 1 <= LXW_ROW_MAX && titles.size() <= LXW_COL_MAX;
}

} // namespace

ExportOutcome save_xlsx(const std::filesystem::path& file, const TextList& titles,
                        const std::vector<TextList>& rows, const XlsxSheet* second) {
    if (!fits(titles, rows) || (second && !fits(second->titles, second->rows))) {
        return {false, "导出失败：超过 .xlsx 文件最多 1048576 行、16384 列的限制"_gbk};
    }
    FileReplacement replacement(file);
    if (!replacement.created()) {
        return {false, message_cannot_create(file)};
    }
    // Rows go to disk as they are written, so memory stays flat for long lists.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const std::string name = replacement.temporary_path().string();
    Workbook workbook(workbook_new_opt(name.c_str(), &options));
    if (!workbook) {
        return {false, message_cannot_create(file)};
    }
    const bool written =
        write_sheet(workbook.get(), nullptr, titles, rows) &&
        (!second || write_sheet(workbook.get(), second->name, second->titles, second->rows));
    const lxw_error closed = workbook_close(workbook.release());
    if (!written || closed != LXW_NO_ERROR) {
        return {false, message_cannot_write(file)};
    }
    return export_outcome(replacement.commit(), file);
}

} // namespace sitecrawler
