/*
 * Builds the engine's query address, escaping every byte of the query so that none can be read as
 * URL syntax.
 */
#include "crawler/analysis/search_query.h"

namespace sitecrawler {

Text url_percent_encode(const Text& text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    Text encoded;
    encoded.reserve(text.size() * 3);
    // Unsigned, so that byte 0xC4 gives the indices 12 and 4 ("%C4") and never a negative one.
    for (unsigned char byte : text) {
        encoded += '%';
        encoded += digits[byte >> 4];
        encoded += digits[byte & 0x0F];
    }
    return encoded;
}

Text search_query_address(const RunSettings& settings, const Text& query) {
    return settings.search_results_page + "/s?wd=" + url_percent_encode(query);
}

} // namespace sitecrawler
