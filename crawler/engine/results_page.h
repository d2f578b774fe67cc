#pragma once
// What the search engine's answered pages say, read with its profile's markup.
#include <cstddef>
#include <vector>

#include "crawler/engine/engine_profile.h"

namespace sitecrawler {

// The engine's answer to an index query for one page.
struct IndexAnswer {
    enum class State {
        indexed,     // a result block shows the page
        not_indexed, // no result block at all
        other_pages, // result blocks, but only of other pages
        failed,      // the engine gave no answer, so nobody knows
    };
    State state = State::failed;
    Text snapshot_date{}; // as the results page shows it; set when indexed
};

// The engine's answer to a sentence query.
struct PieceAnswer {
    bool failed = false; // the engine gave no answer
    // The length in bytes of each highlighted match, in page order; none on the no-results page.
    std::vector<std::size_t> highlight_bytes{};
};

// An answered results page of the index query for `url`. The results of the redirecting host
// show the engine's redirecting link, which is followed (one request each) to compare.
IndexAnswer read_index_page(const EngineProfile& engine, const Text& page, const Text& url);

// An answered results page of a sentence query. The no-results page highlights the query
// itself ("没有找到与“<em>…</em>”相关的网页"): it shows no match of anything found.
PieceAnswer read_piece_page(const EngineProfile& engine, const Text& page);

// It holds the no-results marker and not the results marker.
bool is_no_results_page(const EngineProfile& engine, const Text& page);

} // namespace sitecrawler
