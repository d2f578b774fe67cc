/*
 * Both questions take the same path: the address is built, the query goes through the answer cache
 * of its type with a reader for the page, and a missing answer becomes a failed one. The kind has
 * to fit the question, as classify_reply accepts an index page without markers but not a sentence
 * page.
 */
#include "crawler/engine/search_session.h"

#include "crawler/engine/search_query.h"

namespace sitecrawler {

IndexAnswer SearchSession::ask_index(const Text& url, bool reuse) {
    const std::optional<IndexAnswer> answer = index_answers_.answer(
        queries_, search_query_address(engine_, url), QueryKind::index, reuse,
        [&](const Text& page) { return read_index_page(engine_, page, url); });
    return answer.value_or(IndexAnswer{IndexAnswer::State::failed});
}

PieceAnswer SearchSession::ask_piece(const Text& piece, bool reuse) {
    const std::optional<PieceAnswer> answer = piece_answers_.answer(
        queries_, piece_query_address(engine_, piece), QueryKind::sentence, reuse,
        [&](const Text& page) { return read_piece_page(engine_, page); });
    // A default PieceAnswer means no matches, so failure has to be set explicitly.
    return answer.value_or(PieceAnswer{.failed = true});
}

} // namespace sitecrawler
