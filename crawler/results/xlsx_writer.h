#pragma once
// The ".xlsx" export through libxlsxwriter: one worksheet, every cell a text cell (never a
// formula), titles in row 0. No practical row limit (1,048,576 rows).
#include <filesystem>
#include <vector>

#include "crawler/results/export.h"

namespace sitecrawler {

ExportOutcome save_xlsx(const std::filesystem::path& file, const TextList& titles,
                        const std::vector<TextList>& rows);

} // namespace sitecrawler
