/*
 * Builds addresses by appending the escaped query to the profile's results page. Since every byte
 * is escaped, an "&" in the query becomes "%26" and can't start a parameter of its own.
 */
#include "crawler/engine/search_query.h"

#include "common/text/text.h"

namespace sitecrawler {

Text url_percent_encode(const Text& text) {
    Text encoded;
    encoded.reserve(text.size() * 3);
    for (unsigned char byte : text) {
        append_percent_escape(encoded, byte);
    }
    return encoded;
}

Text search_query_address(const EngineProfile& engine, const Text& query) {
    return engine.search_results_page + "/s?wd=" + url_percent_encode(query);
}

Text piece_query_address(const EngineProfile& engine, const Text& piece) {
    return search_query_address(engine, piece) + "&rn=100&lm=0";
}

} // namespace sitecrawler
