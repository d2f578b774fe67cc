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

// The table with the sources as its last column; a row without one gets an empty cell.
std::pair<TextList, std::vector<TextList>>
with_sources(const TextList& titles, const std::vector<TextList>& rows, const TextList& sources) {
    std::pair<TextList, std::vector<TextList>> table{titles, rows};
    table.first.push_back("来源页"_gbk);
    for (std::size_t row = 0; row < table.second.size(); ++row) {
        TextList& cells = table.second[row];
        cells.resize(std::max(cells.size(), titles.size())); // under its title
        cells.push_back(row < sources.size() ? sources[row] : Text());
    }
    return table;
}

} // namespace

ExportOutcome export_table(const std::filesystem::path& file, const TextList& titles,
                           const std::vector<TextList>& rows, const TextList* sources) {
    const std::string extension = lower_extension(file);
    if (extension == ".xls") {
        return save_xls(file, titles, rows);
    }
    if (extension == ".xlsx" || extension == ".csv") {
        const auto save = extension == ".xlsx" ? save_xlsx : save_csv;
        if (!sources) {
            return save(file, titles, rows);
        }
        const auto [all_titles, all_rows] = with_sources(titles, rows, *sources);
        return save(file, all_titles, all_rows);
    }
    return {false, "导出失败：文件名须以 .xls、.xlsx 或 .csv 结尾"_gbk};
}

} // namespace sitecrawler
