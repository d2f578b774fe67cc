// What the engine's answered pages say, as typed answers.
#include "crawler/engine/results_page.h"

#include <gtest/gtest.h>

#include "tests/servers/search_engine.h"

using namespace sitecrawler;

using namespace engine_pages;

TEST(ReadIndexPage, TellsIndexedNotIndexedAndOtherPagesApart) {
    const EngineProfile profile = default_engine_profile();
    const Text url = "http://www.example.com/a.html";
    using State = IndexAnswer::State;
    const struct {
        const char* name;
        Text page;
        State state;
        Text date;
    } cases[] = {
        {"a block of the page",
         results_page({ordinary_block("www.example.com/a.html", "2024-5-3")}), State::indexed,
         "2024-5-3"},
        {"blocks of other pages",
         results_page({ordinary_block("www.example.com/b.html", "2024-1-1")}), State::other_pages,
         ""},
        {"no block", results_page({}), State::not_indexed, ""},
        {"found nowhere", no_results_page(url), State::not_indexed, ""},
    };
    for (const auto& c : cases) {
        const IndexAnswer answer = read_index_page(profile, c.page, url);
        EXPECT_EQ(answer.state, c.state) << c.name;
        EXPECT_EQ(answer.snapshot_date, c.date) << c.name;
    }
}

TEST(ReadPiecePage, GivesTheHighlightsLengthsAndNoneWhereNothingWasFound) {
    const EngineProfile profile = default_engine_profile();
    const PieceAnswer found =
        read_piece_page(profile, sentence_page({chinese_bytes(32), chinese_bytes(6)}));
    EXPECT_FALSE(found.failed);
    EXPECT_EQ(found.highlight_bytes, (std::vector<std::size_t>{32, 6}));
    EXPECT_TRUE(
        read_piece_page(profile, no_results_page(chinese_bytes(40))).highlight_bytes.empty());
}
