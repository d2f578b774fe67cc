#include "crawler/results/xlsx_writer.h"

#include <memory>
#include <string>

#include <xlsxwriter.h>

#include "common/text/charset.h"
#include "crawler/results/file_replace.h"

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

bool write_row(lxw_worksheet* sheet, std::size_t row, const TextList& cells) {
    for (std::size_t column = 0; column < cells.size(); ++column) {
        if (cells[column].empty()) {
            continue;
        }
        const std::string text = cell_utf8(cells[column]);
        if (worksheet_write_string(sheet, static_cast<lxw_row_t>(row),
                                   static_cast<lxw_col_t>(column), text.c_str(),
                                   nullptr) != LXW_NO_ERROR) {
            return false;
        }
    }
    return true;
}

} // namespace

ExportOutcome save_xlsx(const std::filesystem::path& file, const TextList& titles,
                        const std::vector<TextList>& rows) {
    if (rows.size() + 1 > LXW_ROW_MAX || titles.size() > LXW_COL_MAX) {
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
    lxw_worksheet* sheet = workbook ? workbook_add_worksheet(workbook.get(), nullptr) : nullptr;
    if (!sheet) {
        return {false, message_cannot_create(file)};
    }
    bool written = write_row(sheet, 0, titles);
    for (std::size_t row = 0; written && row < rows.size(); ++row) {
        written = write_row(sheet, row + 1, rows[row]);
    }
    const lxw_error closed = workbook_close(workbook.release());
    if (!written || closed != LXW_NO_ERROR) {
        return {false, message_cannot_write(file)};
    }
    return export_outcome(replacement.commit(), file);
}

} // namespace sitecrawler
