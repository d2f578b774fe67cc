/*
 * Reads answered pages by running the profile's expressions over them and walking the matches,
 * which count from 1. An index page uses one of two block expressions, chosen by the row's URL;
 * the two hold the date and the address in opposite groups, so each has its own reader. A piece
 * page is first tested for being the no-results page and otherwise yields the size of each
 * highlight.
 */
#include "crawler/engine/results_page.h"

#include "common/net/http.h"
#include "common/text/regex.h"
#include "crawler/engine/shown_url.h"

namespace sitecrawler {

namespace {
// A later block that shows the page overwrites the date of an earlier one.
void read_ordinary_blocks(const Regex& blocks, const Text& url, IndexAnswer& answer) {
    for (int i = 1; i <= blocks.regex_match_count(); ++i) {
        if (shown_url_is_page(blocks.regex_submatch(i, 1), url)) {
            answer.state = IndexAnswer::State::indexed;
            answer.snapshot_date = blocks.regex_submatch(i, 2);
        }
    }
}

void read_redirecting_blocks(const Regex& blocks, const Text& url, IndexAnswer& answer) {
    for (int i = 1; i <= blocks.regex_match_count(); ++i) {
        const Text link = blocks.regex_submatch(i, 2);
        // Following a link costs a request, so an empty one is skipped. The loop doesn't stop at a
        // match: every block with a link is followed, and the last that matches gives the date.
        if (!link.empty() && request_location(link) == url) {
            answer.state = IndexAnswer::State::indexed;
            answer.snapshot_date = blocks.regex_submatch(i, 1);
        }
    }
}
} // namespace

IndexAnswer read_index_page(const EngineProfile& engine, const Text& page, const Text& url) {
    const Text& redirecting_host = engine.redirecting_results_host;
    const bool redirecting = !redirecting_host.empty() && contains(url, redirecting_host);

    Regex blocks;
    blocks.regex_create(redirecting ? engine.redirect_result_block : engine.result_block, page);
    if (blocks.regex_match_count() == 0)
        return IndexAnswer{IndexAnswer::State::not_indexed};
    // Blocks were found, so the state is at least other_pages; the readers raise it to indexed
    // when a block matches.
    IndexAnswer answer{IndexAnswer::State::other_pages};
    if (redirecting)
        read_redirecting_blocks(blocks, url, answer);
    else
        read_ordinary_blocks(blocks, url, answer);
    return answer;
}

bool is_no_results_page(const EngineProfile& engine, const Text& page) {
    const auto holds = [&page](const Text& marker) {
        return !marker.empty() && page.find(marker) != Text::npos;
    };
    // A page with both markers counts as one with results, so its highlights are read.
    return holds(engine.no_results_marker) && !holds(engine.results_marker);
}

PieceAnswer read_piece_page(const EngineProfile& engine, const Text& page) {
    PieceAnswer answer;
    if (is_no_results_page(engine, page))
        return answer;
    Regex highlights;
    highlights.regex_create(engine.highlight, page);
    for (int i = 1; i <= highlights.regex_match_count(); ++i)
        answer.highlight_bytes.push_back(highlights.regex_submatch(i, 1).size());
    return answer;
}

} // namespace sitecrawler
