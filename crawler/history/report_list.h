#pragma once
// What the lists of the report share: how many rows they show, the sentence of the rows left
// out and the headings of result columns.
#include <cstddef>
#include <string>

#include "crawler/results/result_columns.h"

namespace sitecrawler {

// A list longer than this shows its first rows and says how many it left out: the page stays
// quick to open for a site of a million pages.
inline constexpr std::size_t most_list_rows = 1000;

// "<p>另有 N 条未列出。</p>" for a list of `total` rows; nothing when it shows them all.
std::string left_out(std::size_t total);

// The heading of a result column in a list of the report, as the result list titles it.
std::string heading(ColumnId id);

} // namespace sitecrawler
