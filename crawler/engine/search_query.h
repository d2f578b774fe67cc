#pragma once
// The addresses of queries to the search engine.
#include "crawler/engine/engine_profile.h"

namespace sitecrawler {

// Every byte as "%" and two upper-case hex digits, letters and digits too ("a/" gives "%61%2F").
Text url_percent_encode(const Text& text);

// search_results_page + "/s?wd=" + the encoded query.
Text search_query_address(const EngineProfile& engine, const Text& query);

// A sentence query: its address asks for a hundred results of any time ("&rn=100&lm=0").
Text piece_query_address(const EngineProfile& engine, const Text& piece);

} // namespace sitecrawler
