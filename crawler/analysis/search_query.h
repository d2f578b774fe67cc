#pragma once
// The addresses of queries to the search engine.
#include "crawler/crawl/run_settings.h"

namespace sitecrawler {

// Every byte as "%" and two upper-case hex digits, letters and digits too ("a/" gives "%61%2F").
Text url_percent_encode(const Text& text);

// search_results_page + "/s?wd=" + the encoded query.
Text search_query_address(const RunSettings& settings, const Text& query);

} // namespace sitecrawler
