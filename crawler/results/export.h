#pragma once
// Saving the result table as a spreadsheet file. The file name's extension decides the format:
// ".xls" (a BIFF worksheet stream with GBK labels), ".xlsx" (Office Open XML) or ".csv" (UTF-8
// with a byte-order mark). The file is written beside the target first and renamed over it only
// when complete, so a failed write never destroys an existing file.
#include <filesystem>
#include <vector>

#include "common/text/text.h"

namespace sitecrawler {

struct ExportOutcome {
    bool ok = false;
    Text message; // GBK, for the user on failure
};

// Columns that the .xlsx and .csv files add after the table's own: their titles and, for each
// row, its cells (a row without them, or with fewer, gets empty cells).
struct FileColumns {
    TextList titles;
    std::vector<TextList> rows;
};

// Every link to a URL that answered a redirect or an error, one row each, under these titles:
// 目标网址, 状态码, 来源页, 锚文本, nofollow. The .xlsx file holds them in a sheet "问题链接" of
// their own, a .csv file NAME.csv in NAME-links.csv beside it; the .xls file leaves them out.
TextList problem_link_titles();
std::filesystem::path problem_links_file(const std::filesystem::path& csv_file);

// Whether the extension of `file` names a format export_table writes (.xls, .xlsx, .csv, in any
// case), so that a command line can refuse another name before the run.
bool is_export_file_name(const std::filesystem::path& file);

// Writes titles (row 0) and rows to `file`; the extension decides the format (.xls, .xlsx, .csv).
// The .xlsx and .csv files end each row with `file_columns`, and carry `problem_links` when
// given; the .xls file keeps the table's columns alone.
ExportOutcome export_table(const std::filesystem::path& file, const TextList& titles,
                           const std::vector<TextList>& rows,
                           const FileColumns* file_columns = nullptr,
                           const std::vector<TextList>* problem_links = nullptr);

} // namespace sitecrawler
