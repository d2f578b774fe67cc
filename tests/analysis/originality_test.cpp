#include "crawler/analysis/originality.h"

#include "crawler/analysis/search_query.h"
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

TEST(SplitIntoPieces, KeepsEveryByteInOrderAndCutsAtTheSeparator) {
    const Text text = Text(80, 'a') + piece_separator() + "tail";
    const TextList pieces = split_into_pieces(text);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], Text(76, 'a'));
    EXPECT_EQ(pieces[1], Text(4, 'a'));
    EXPECT_EQ(pieces[2], "tail");
}

TEST(CountLongHighlights, CountsRunsOf32BytesOrMoreOnResultsPagesOnly) {
    EXPECT_EQ(count_long_highlights(
                  sentence_page({chinese_bytes(32), chinese_bytes(30), chinese_bytes(40)})),
              2);
    EXPECT_EQ(count_long_highlights(sentence_page({})), 0);
    EXPECT_EQ(count_long_highlights(sentence_page({chinese_bytes(40)}, false)), std::nullopt);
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
        engine.answer_piece_default(sentence_page({chinese_bytes(20)}));
    }
    Originality estimate() { return estimate_originality(run, content); }

    TextList pieces;
    Text content;
};

TEST_F(OriginalityTest, NoLongHighlightMeansOriginal) {
    const Originality result = estimate();
    EXPECT_EQ(result.yuanchuangdu, "1");
    EXPECT_EQ(result.piaohong, "0");
    EXPECT_EQ(engine.piece_queries(), std::vector<std::string>(pieces.begin(), pieces.end()));
    EXPECT_EQ(engine.server().last_request().target,
              "/s?wd=" + url_percent_encode(pieces[2]) + "&rn=100&lm=0");
}

TEST_F(OriginalityTest, AHighlightInTheFirstPieceGivesZero) {
    engine.answer_piece(pieces[0], sentence_page({chinese_bytes(32), chinese_bytes(34)}));
    const Originality result = estimate();
    EXPECT_EQ(result.yuanchuangdu, "0");
    EXPECT_EQ(result.piaohong, "2");
}

TEST_F(OriginalityTest, OnlyTheLeadingPiecesBeforeTheFirstHitCount) {
    engine.answer_piece(pieces[1], sentence_page({chinese_bytes(40)}));
    const Originality result = estimate();
    EXPECT_EQ(result.yuanchuangdu, "0.3333");
    EXPECT_EQ(result.piaohong, "1");
}

TEST_F(OriginalityTest, APageWithoutTheResultsMarkerCountsAsOriginal) {
    engine.answer_piece_default(sentence_page({chinese_bytes(40)}, false));
    EXPECT_EQ(estimate().yuanchuangdu, "1");
    EXPECT_TRUE(events.notices.empty());
}

TEST_F(OriginalityTest, TheVerificationPageIsShownOncePerPieceAndTheEstimateGoesOn) {
    engine.answer_piece(pieces[0], verification_page());
    engine.answer_piece(pieces[2], sentence_page({chinese_bytes(40)}));
    const Originality result = estimate();
    EXPECT_EQ(result.yuanchuangdu, "0.6667");
    EXPECT_EQ(events.notices, std::vector<Notice>{Notice::verification_page});
    EXPECT_EQ(events.opened, TextList{engine.address() + "/s?wd=" + url_percent_encode(pieces[0]) +
                                      "&rn=100&lm=0"});
}
