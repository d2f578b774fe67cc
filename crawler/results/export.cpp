/*
 * Chooses the writer for a table by the file's extension and widens the table first where the
 * format takes extra columns. export_table sends .xls straight to save_xls, without file columns
 * or problem links. For .xlsx and .csv it goes through with_file_columns, when such columns are
 * given, and then save_table, which adds the links as a second sheet or a second file. A failure
 * at any of these steps comes back as an ExportOutcome.
 */
#include "crawler/results/export.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/text/charset.h"
#include "crawler/results/csv_writer.h"
#include "crawler/results/xls_writer.h"
#include "crawler/results/xlsx_writer.h"

namespace sitecrawler {

namespace {

// Lowers ASCII letters only, whatever the locale, so ".XLSX" and ".xlsx" choose the same format.
std::string lower_extension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

ExportOutcome save_xls(const std::filesystem::path& file, const TextList& titles,
                       const std::vector<TextList>& rows) {
    XlsWriter writer;
    // One row more than the data, for the titles: 100 rows ask for 101. The size is checked before
    // any cell is set, so a table that is too large costs no filling and writes no file.
    writer.set_rows(rows.size() + 1);
    writer.set_columns(titles.size());
    if (Text problem = writer.size_problem(); !problem.empty()) {
        return {false, std::move(problem)};
    }
    for (std::size_t column = 0; column < titles.size(); ++column) {
        writer.set_cell(0, column, titles[column]);
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            writer.set_cell(row + 1, column, rows[row][column]);
        }
    }
    return writer.save(file);
}

// The table with the file columns after its own; every row as wide as all the titles.
std::pair<TextList, std::vector<TextList>> with_file_columns(const TextList& titles,
                                                             const std::vector<TextList>& rows,
                                                             const FileColumns& more) {
    std::pair<TextList, std::vector<TextList>> table{titles, rows};
    table.first.insert(table.first.end(), more.titles.begin(), more.titles.end());
    for (std::size_t row = 0; row < table.second.size(); ++row) {
        TextList& cells = table.second[row];
        // With 5 titles and 2 file columns, a row of 3 cells is first padded to 5, so its extra
        // cells land in columns 6 and 7. The std::max keeps resize from cutting a longer row.
        cells.resize(std::max(cells.size(), titles.size())); // under its title
        // The file columns may have fewer rows than the table; the last resize fills the gap with
        // empty cells.
        if (row < more.rows.size())
            cells.insert(cells.end(), more.rows[row].begin(), more.rows[row].end());
        cells.resize(std::max(cells.size(), table.first.size()));
    }
    return table;
}

// The .xlsx or .csv file, with the problem links when given.
ExportOutcome save_table(const std::filesystem::path& file, bool xlsx, const TextList& titles,
                         const std::vector<TextList>& rows,
                         const std::vector<TextList>* problem_links) {
    // Null means that no links were asked for. An empty list still gets its sheet or file, holding
    // the titles alone.
    if (!problem_links) {
        return xlsx ? save_xlsx(file, titles, rows) : save_csv(file, titles, rows);
    }
    const TextList link_titles = problem_link_titles();
    if (xlsx) {
        const XlsxSheet links{"问题链接", link_titles, *problem_links};
        return save_xlsx(file, titles, rows, &links);
    }
    // The table goes first, and if it fails the links file is not touched. If only the links fail,
    // the table's file stays and the outcome is the links' failure.
    ExportOutcome saved = save_csv(file, titles, rows);
    if (!saved.ok) {
        return saved;
    }
    return save_csv(problem_links_file(file), link_titles, *problem_links);
}

} // namespace

// Has to accept the same extensions as export_table, which tests them on its own.
bool is_export_file_name(const std::filesystem::path& file) {
    const std::string extension = lower_extension(file);
    return extension == ".xls" || extension == ".xlsx" || extension == ".csv";
}

TextList problem_link_titles() {
    return {"目标网址"_gbk, "状态码"_gbk, "来源页"_gbk, "锚文本"_gbk, "nofollow"};
}

std::filesystem::path problem_links_file(const std::filesystem::path& csv_file) {
    std::filesystem::path links = csv_file;
    // "result.csv" gives "result-links.csv" in the same folder, with the extension kept as typed.
    // Joining in UTF-8 keeps Chinese names whole.
    links.replace_filename(csv_file.stem().u8string() + u8"-links" +
                           csv_file.extension().u8string());
    return links;
}

ExportOutcome export_table(const std::filesystem::path& file, const TextList& titles,
                           const std::vector<TextList>& rows, const FileColumns* file_columns,
                           const std::vector<TextList>* problem_links) {
    const std::string extension = lower_extension(file);
    if (extension == ".xls") {
        return save_xls(file, titles, rows);
    }
    if (extension != ".xlsx" && extension != ".csv") {
        // Refused before any writer runs, so nothing is created under the wrong name.
        return {false, "导出失败：文件名须以 .xls、.xlsx 或 .csv 结尾"_gbk};
    }
    if (!file_columns) {
        return save_table(file, extension == ".xlsx", titles, rows, problem_links);
    }
    // The widened table is a copy; the caller's titles and rows stay as they were.
    const auto [all_titles, all_rows] = with_file_columns(titles, rows, *file_columns);
    return save_table(file, extension == ".xlsx", all_titles, all_rows, problem_links);
}

} // namespace sitecrawler
