#pragma once
// The ".csv" export: UTF-8 with a byte-order mark (so spreadsheet programs read the Chinese text),
// comma-separated, CRLF line ends, fields quoted as RFC 4180 says.
#include <filesystem>
#include <string>
#include <vector>

#include "crawler/results/export.h"

namespace sitecrawler {

// One field as written: quoted when it holds a comma, quote or line break. A field that a
// spreadsheet program would take for a formula (it starts with = + - @, a tab or a carriage
// return and is not a plain number) gets a leading apostrophe, so that a text taken from a
// crawled page cannot run as a formula when the file is opened.
std::string csv_field(std::string_view utf8);

// The whole file: byte-order mark, titles line, one line per row.
std::string csv_content(const TextList& titles, const std::vector<TextList>& rows);

ExportOutcome save_csv(const std::filesystem::path& file, const TextList& titles,
                       const std::vector<TextList>& rows);

} // namespace sitecrawler
