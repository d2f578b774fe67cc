#pragma once
// The ".xlsx" export through libxlsxwriter: one worksheet (and another when given), titles in row 0
// and frozen, each column as wide as its widest cell (6 to 60 characters). A cell of a number
// column (result_columns.h) that reads as a decimal number is a number cell; every other cell is a
// text cell (never a formula), an empty one none. No practical row limit (1,048,576 rows).
#include <filesystem>
#include <vector>

#include "crawler/results/export.h"

namespace sitecrawler {

// A worksheet after the first, laid out as the first is.
struct XlsxSheet {
    const char* name; // UTF-8
    const TextList& titles;
    const std::vector<TextList>& rows;
};

ExportOutcome save_xlsx(const std::filesystem::path& file, const TextList& titles,
                        const std::vector<TextList>& rows, const XlsxSheet* second = nullptr);

} // namespace sitecrawler
