/*
 * Estimates originality by cutting an article into short pieces and asking the engine for each in
 * order. The order matters, because the first long highlighted match ends the run of original
 * pieces. Unanswered pieces are skipped, and an interrupted run gives no estimate at all.
 */
#include "crawler/analysis/originality.h"

#include <algorithm>

#include "common/text/charset.h"
#include "crawler/analysis/number_text.h"

namespace sitecrawler {

namespace {
// The pieces as the cut makes them: piece n runs while the position is below size * n.
TextList cut_at_bounds(const Text& text, std::size_t size) {
    // Enough rounds to reach the end, with a spare: 152 bytes at size 76 give 3 pieces, the last
    // empty. split_at_separator drops the empty ones later.
    const std::size_t count = text.size() / size + (text.size() % size == 0 ? 1 : 2);
    TextList pieces;
    std::size_t position = 0;
    for (std::size_t n = 1; n <= count; ++n) {
        const std::size_t start = position;
        // Bounds are multiples of size from the start of the text, not of the previous piece. If a
        // double-byte character straddles 76, the first piece has 77 bytes and the second starts
        // at 77 but still aims for 152.
        while (position < size * n && position < text.size()) {
            const bool double_byte = static_cast<unsigned char>(text[position]) >= 0x80;
            position += double_byte ? 2 : 1;
        }
        // A lone lead byte at the end moves the position one past the text; unclamped, the next
        // substr would start out of range.
        position = std::min(position, text.size());
        pieces.push_back(text.substr(start, position - start));
    }
    return pieces;
}

void split_at_separator(const Text& text, const Text& separator, TextList& pieces) {
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(separator, start);
        const std::size_t end = found == Text::npos ? text.size() : found;
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        if (found == Text::npos)
            return;
        start = found + separator.size();
    }
}
} // namespace

Text piece_separator() {
    static const Text separator = "●◆●●◆●●●"_gbk;
    return separator;
}

TextList split_into_pieces(const Text& text, std::size_t size) {
    // A size of zero would divide by zero in cut_at_bounds.
    if (size == 0)
        return {};
    // The cut pieces joined with the separator and split again, so that the article's own
    // separators cut it as well.
    Text joined;
    const TextList cut = cut_at_bounds(text, size);
    for (std::size_t i = 0; i < cut.size(); ++i) {
        if (i > 0)
            joined += piece_separator();
        joined += cut[i];
    }
    TextList pieces;
    split_at_separator(joined, piece_separator(), pieces);
    return pieces;
}

int count_long_highlights(const PieceAnswer& answer) {
    return static_cast<int>(
        std::count_if(answer.highlight_bytes.begin(), answer.highlight_bytes.end(),
                      [](std::size_t bytes) { return bytes >= long_highlight_bytes; }));
}

Originality estimate_originality(AnalysisQueries& session, const Text& content) {
    long long answered = 0;
    long long hits = 0;
    long long originals = 0;
    for (const Text& piece : split_into_pieces(content)) {
        const PieceAnswer answer =
            session.engine.ask_piece(piece, session.run.settings.reuse_answers);
        // Checked before the answer is used, so that a partly searched article gets no ratio.
        if (session.engine.interrupted())
            return {};
        // A piece the engine never answered tells nothing: it is left out of the count.
        if (answer.failed)
            continue;
        ++answered;
        // hits carries over from piece to piece. With five answered pieces and the first hit in
        // the third, two count as original and the ratio is 0.4, whatever the last two bring.
        hits += count_long_highlights(answer);
        if (hits == 0)
            ++originals;
    }
    // Also keeps the division below from having a zero divisor, as for an article without pieces.
    if (answered == 0)
        return {};
    const double ratio = static_cast<double>(originals) / static_cast<double>(answered);
    return Originality{decimal_text(ratio, 4), std::to_string(hits)};
}

} // namespace sitecrawler
