#pragma once
// The originality estimate: pieces of the article searched one by one; a piece counts as original
// while no long highlighted match has turned up, in it or in an earlier piece.
#include <optional>

#include "crawler/analysis/analysis_queries.h"

namespace sitecrawler {

constexpr std::size_t piece_size = 76;           // bytes of one sentence query
constexpr std::size_t long_highlight_bytes = 32; // a highlighted match this long is a hit

// The separator placed between pieces while cutting; an article holding it is cut there too.
Text piece_separator(); // "●◆●●◆●●●"

// Pieces of `size` bytes (one more when a double-byte character straddles the bound; no
// character is ever split). Empty pieces, such as the one after an article of a multiple of
// `size` bytes, are left out: they are never queried and do not count.
TextList split_into_pieces(const Text& text, std::size_t size = piece_size);

struct Originality {
    // Both empty when no piece got an answer: the originality is unknown.
    std::optional<Text> yuanchuangdu; // original pieces / answered pieces, rounded to 4 places
    std::optional<Text> piaohong;     // long highlighted matches over the answered pieces
};

// One sentence query per piece (or the answer of the same query earlier in the run). Pieces the
// engine did not answer are left out of both counts.
Originality estimate_originality(AnalysisQueries& session, const Text& content);

// The long highlighted matches of an answered piece.
int count_long_highlights(const PieceAnswer& answer);

} // namespace sitecrawler
