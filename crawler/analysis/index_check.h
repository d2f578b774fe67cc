#pragma once
// Whether the search engine has indexed a page (收录) and the date of its snapshot (快照), as the
// result columns write it.
#include "crawler/analysis/analysis_queries.h"
#include "crawler/analysis/index_result.h"

namespace sitecrawler {

// The engine's answer for `url`. A query that got no answer gives query_failed_text(); when the
// program closed during it, session.engine.interrupted() is set and the result means nothing.
IndexResult check_index(AnalysisQueries& session, const Text& url);

} // namespace sitecrawler
