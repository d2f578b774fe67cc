#pragma once
// Whether the search engine has indexed a page (收录) and the date of its snapshot (快照).
#include "crawler/analysis/index_result.h"
#include "crawler/analysis/search_session.h"

namespace sitecrawler {

// One index query for `url` (or the answer of the same query earlier in the run), read with the
// engine's markup. A query that got no answer gives query_failed_text(); when the program closed
// during it, session.engine.interrupted() is set and the result means nothing.
IndexResult check_index(SearchSession& session, const Text& url);

// What an answered results page says of `url`.
IndexResult read_index_page(RunContext& run, const Text& page, const Text& url);

} // namespace sitecrawler
