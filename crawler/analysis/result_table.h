#pragma once
// The result list read from table url: what the list phase of a run reports, and what the window
// shows at start-up when data.mdb holds the rows of a finished run. One reading for both, so that
// the list after a restart is the list the run left.
#include <vector>

#include "crawler/crawl/run_events.h"

namespace sitecrawler {

class UrlStore;

// The result columns (result_columns.h) of every row of table url, numbered from 1: the list's
// columns with their widths (a date as "2024-05-03") and the columns that only the .xlsx and
// .csv files show (as stored, empty when not written). Only titles when the table cannot be read.
run_event::ResultList read_result_list(UrlStore& store);

// Whether table url holds the rows of a finished run: the run record says so, or, in a database
// without one (the shipped file, or one written before runs were recorded), a row has results.
// An unfinished run never counts.
bool holds_finished_run(UrlStore& store);

} // namespace sitecrawler
