/*
 * Covers the path from an article's text to its originality: the text is cut into pieces, each
 * piece is sent to the engine as a query, and the long highlights on the answer page decide
 * whether it was found elsewhere. The splitting and the counting of highlights are tested alone
 * first, then estimate_originality as a whole against the fake engine. Its yuanchuangdu is the
 * share of answered pieces that come before the first one with a long highlight, and its piaohong
 * is the sum of long highlights.
 */
#include "crawler/analysis/originality.h"

#include "crawler/engine/search_query.h"
#include "tests/analysis/analysis_fixture.h"

using namespace sitecrawler;

using namespace engine_pages;

namespace {
std::vector<std::size_t> sizes_of(const TextList& pieces) {
    std::vector<std::size_t> sizes;
    for (const Text& piece : pieces)
        sizes.push_back(piece.size());
    return sizes;
}
} // namespace

// A piece ends at the first character boundary at or after 76 bytes, so it can be one byte longer:
// 75 letters and a two-byte character make 77, and 10 bytes remain. A lead byte with nothing after
// it stays in the last piece instead of being dropped.
TEST(SplitIntoPieces, CutsAt76BytesWithoutSplittingACharacter) {
    const Text chinese = chinese_bytes(2);
    const struct {
        const char* name;
        Text text;
        std::vector<std::size_t> sizes;
    } cases[] = {
        {"152 bytes: two full pieces, no empty third", Text(152, 'a'), {76, 76}},
        {"76 bytes: one piece", Text(76, 'a'), {76}},
        {"100 bytes", Text(100, 'a'), {76, 24}},
        {"a character across the bound", Text(75, 'a') + chinese + Text(10, 'b'), {77, 10}},
        {"Chinese only", chinese_bytes(160), {76, 76, 8}},
        {"empty", "", {}},
        {"a lone lead byte at the end", Text(3, 'a') + "\xD6", {4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sizes_of(split_into_pieces(c.text)), c.sizes) << c.name;
}

// The separator ends a piece early and is itself left out: 80 letters give 76 and 4, and the text
// behind the separator starts a new piece rather than filling up the 4.
TEST(SplitIntoPieces, KeepsEveryByteInOrderAndCutsAtTheSeparator) {
    const Text text = Text(80, 'a') + piece_separator() + "tail";
    const TextList pieces = split_into_pieces(text);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], Text(76, 'a'));
    EXPECT_EQ(pieces[1], Text(4, 'a'));
    EXPECT_EQ(pieces[2], "tail");
}

TEST(CountLongHighlights, CountsRunsOf32BytesOrMore) {
    const EngineProfile profile = default_engine_profile();
    // The runs of 32 and 40 bytes count and the one of 30 does not, which makes 2.
    EXPECT_EQ(
        count_long_highlights(read_piece_page(
            profile, sentence_page({chinese_bytes(32), chinese_bytes(30), chinese_bytes(40)}))),
        2);
    EXPECT_EQ(count_long_highlights(read_piece_page(profile, sentence_page({}))), 0);
    // The no-results page highlights the query itself: no match of anything found.
    EXPECT_EQ(count_long_highlights(read_piece_page(profile, no_results_page(chinese_bytes(76)))),
              0);
}

class OriginalityTest : public AnalysisTest {
protected:
    // Three pieces of 76 bytes, each its own text so that the engine can answer each.
    void SetUp() override {
        AnalysisTest::SetUp();
        for (char letter : {'a', 'b', 'c'})
            pieces.push_back(Text(76, letter));
        for (const Text& piece : pieces)
            content += piece;
        // A highlight of 20 bytes is below the limit of 32, so a piece without a scripted answer
        // of its own counts as not found elsewhere.
        engine.answer_piece_default(sentence_page({chinese_bytes(20)}));
    }
    Originality estimate() { return estimate_originality(search, content); }

    TextList pieces;
    Text content;
};

TEST_F(OriginalityTest, NoLongHighlightMeansOriginal) {
    const Originality result = estimate();
    EXPECT_EQ(result.yuanchuangdu, "1");
    EXPECT_EQ(result.piaohong, "0");
    // Every piece is sent once, in the order of the text, which is why the last request below
    // carries pieces[2].
    EXPECT_EQ(engine.piece_queries(), std::vector<std::string>(pieces.begin(), pieces.end()));
    EXPECT_EQ(engine.server().last_request().target,
              "/s?wd=" + url_percent_encode(pieces[2]) + "&rn=100&lm=0");
}

// A piece the engine finds nowhere is the most original: answered once, no highlight.
TEST_F(OriginalityTest, APieceFoundNowhereIsAskedOnceAndCountsAsOriginal) {
    // The second estimate sends the same pieces again. With saved answers it would not see the
    // pages scripted for it further down.
    run.settings.reuse_answers = false;
    for (const Text& piece : pieces)
        engine.answer_piece(piece, no_results_page(piece));
    Originality result = estimate();
    EXPECT_EQ(result.yuanchuangdu, "1");
    EXPECT_EQ(result.piaohong, "0");
    EXPECT_EQ(engine.piece_queries(), std::vector<std::string>(pieces.begin(), pieces.end()));

    // Only a page with neither marker is no answer.
    engine.answer_piece(pieces[1], "<html><body>" + gbk("网络不给力") + "</body></html>");
    engine.answer_piece(pieces[2], sentence_page({chinese_bytes(40)}));
    result = estimate();
    EXPECT_EQ(result.yuanchuangdu, "0.5");
    EXPECT_EQ(result.piaohong, "1");
    // Three queries come from the first estimate. The second adds one for pieces[0], the first try
    // and all retries for pieces[1], and one for pieces[2]. As pieces[1] stays unanswered, one of
    // two answered pieces leads, hence 0.5.
    EXPECT_EQ(engine.piece_queries().size(), 3u + 1 + (1 + failed_query_retries) + 1);
}

// No piece comes before the hit, so the share is 0 of 3, though the other two pieces are found
// nowhere. Both highlights reach 32 bytes and are counted.
TEST_F(OriginalityTest, AHighlightInTheFirstPieceGivesZero) {
    engine.answer_piece(pieces[0], sentence_page({chinese_bytes(32), chinese_bytes(34)}));
    const Originality result = estimate();
    EXPECT_EQ(result.yuanchuangdu, "0");
    EXPECT_EQ(result.piaohong, "2");
}

// One piece of three precedes the hit, so the result is 0.3333. The third piece has no long
// highlight either but comes after the hit and adds nothing.
TEST_F(OriginalityTest, OnlyTheLeadingPiecesBeforeTheFirstHitCount) {
    engine.answer_piece(pieces[1], sentence_page({chinese_bytes(40)}));
    const Originality result = estimate();
    EXPECT_EQ(result.yuanchuangdu, "0.3333");
    EXPECT_EQ(result.piaohong, "1");
}

// Pieces the engine never answered are left out of both counts; without any answer the
// originality is unknown.
TEST_F(OriginalityTest, PiecesWithoutAnAnswerDoNotCount) {
    run.settings.reuse_answers = false;
    // The false makes this a page that is no answer, so its 40-byte highlight must not count. That
    // leaves pieces[1] before the hit in pieces[2]: 1 of 2.
    engine.answer_piece(pieces[0], sentence_page({chinese_bytes(40)}, false));
    engine.answer_piece(pieces[2], sentence_page({chinese_bytes(40)}));
    Originality result = estimate();
    EXPECT_EQ(result.yuanchuangdu, "0.5");
    EXPECT_EQ(result.piaohong, "1");
    EXPECT_EQ(engine.piece_queries().size(), 1 + failed_query_retries + 2u);

    // pieces[0] keeps its unanswered page from above, so now all three pieces fail. The result is
    // then no value at all, which keeps "unknown" apart from an originality of "0".
    engine.answer_piece_default(sentence_page({chinese_bytes(40)}, false));
    engine.answer_piece(pieces[2], sentence_page({chinese_bytes(40)}, false));
    result = estimate();
    EXPECT_EQ(result.yuanchuangdu, std::nullopt);
    EXPECT_EQ(result.piaohong, std::nullopt);
}

// A repeated piece costs no second query but counts at each place it stands: the hit is in the
// second and fourth of four pieces, so the share is 1 of 4 and the highlights add up to 2.
TEST_F(OriginalityTest, ARepeatedPieceIsAskedOnce) {
    content = pieces[0] + pieces[1] + pieces[0] + pieces[1];
    engine.answer_piece(pieces[1], sentence_page({chinese_bytes(40)}));
    const Originality result = estimate();
    EXPECT_EQ(result.yuanchuangdu, "0.25");
    EXPECT_EQ(result.piaohong, "2");
    EXPECT_EQ(engine.piece_queries(), (std::vector<std::string>{pieces[0], pieces[1]}));
    EXPECT_EQ(search.engine.counts().saved, 2);

    run.settings.reuse_answers = false;
    EXPECT_EQ(estimate().yuanchuangdu, "0.25");
    // Two queries from the first estimate and four from this one, where each repeat is asked
    // again.
    EXPECT_EQ(engine.piece_queries().size(), 6u);
}
