#pragma once
// The ".xlsx" export through libxlsxwriter: one worksheet, titles in row 0 and frozen, each
// column as wide as its widest cell (6 to 60 characters). A cell of a number column
// (result_columns.h) that reads as a decimal number is a number cell; every other cell is a text
// cell (never a formula), an empty one none. No practical row limit (1,048,576 rows).
#include <filesystem>
#include <vector>

#include "crawler/results/export.h"

namespace sitecrawler {

ExportOutcome save_xlsx(const std::filesystem::path& file, const TextList& titles,
                        const std::vector<TextList>& rows);

} // namespace sitecrawler
