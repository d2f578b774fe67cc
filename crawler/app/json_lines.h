#pragma once
// The headless run's result list as JSON lines (--json): one object a row, keyed by the result
// columns' keys (result_columns.h), every column of the list and of the exported files; then one
// object {"summary": {...}} with the run's counts. A number column's number is a JSON number, an
// empty cell null, every other cell a string (UTF-8).
#include <string>

#include "crawler/app/run_summary.h"
#include "crawler/crawl/run_events.h"

namespace sitecrawler {

// The object of row `row` of `list`, without a line end.
std::string result_json_line(const run_event::ResultList& list, std::size_t row);

// {"summary":{"urls":N,"indexed":A,"not_indexed":B,"query_failed":C,"articles_written":D,
// "seconds":T}}, T with the milliseconds as decimals.
std::string summary_json_line(const RunCounts& counts);

} // namespace sitecrawler
