#pragma once
// The result list read from table url: what the list phase of a run reports, and what the window
// shows at start-up when data.mdb holds the rows of a finished run. One reading for both, so that
// the list after a restart is the list the run left.
#include <vector>

#include "crawler/crawl/run_events.h"

namespace sitecrawler {

class UrlStore;

// The column expressions between "select" and "from": "url as 链接", ...
TextList column_expressions(const Text& row_query);

// 序号 and the columns of the row query (a value holding "年" shown as "2024-05-03"), one row a
// record numbered from 1; for the exported files the row's 标题, 字数, 原创度, 飘红 (as stored,
// empty when not written) and 来源页. Only titles when the query fails.
run_event::ResultList read_result_list(UrlStore& store, const Text& row_query,
                                       const std::vector<int>& widths);

// Whether table url holds the rows of a finished run: the run record says so, or, in a database
// without one (the shipped file, or one written before runs were recorded), a row has results.
// An unfinished run never counts.
bool holds_finished_run(UrlStore& store);

} // namespace sitecrawler
