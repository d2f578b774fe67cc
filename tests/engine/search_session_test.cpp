// The engine session asked without a crawl run: what it needs of the run is a QueryRun.
#include "crawler/engine/search_session.h"

#include <gtest/gtest.h>

#include "tests/servers/search_engine.h"

using namespace sitecrawler;

using namespace engine_pages;

namespace {
class RecordedRun final : public QueryRun {
public:
    void wait(const WaitRange&) override { ++waits; }
    void wait_ms(int) override {}
    bool ending() override { return false; }
    bool user_solves_verification() override { return true; }
    // The user solves it at once.
    void show_verification_page(const Text& address) override {
        shown.push_back(address);
        engine->recover();
    }
    void note_verification_retry(int, int) override {}

    FakeSearchEngine* engine = nullptr;
    int waits = 0;
    TextList shown;
};

class SearchSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.start();
        profile.search_results_page = engine.address();
        profile.verification_host = "localhost";
        run.engine = &engine;
    }

    FakeSearchEngine engine;
    EngineProfile profile = default_engine_profile();
    RecordedRun run;
    SearchSession session{profile, run};
};
} // namespace

TEST_F(SearchSessionTest, AnswersAfterTheVerificationPageAndKeepsTheAnswer) {
    const Text url = "http://www.example.com/a.html";
    engine.answer_index(url, results_page({ordinary_block("www.example.com/a.html", "2024-5-3")}));
    engine.verify_after(0);
    const IndexAnswer answer = session.ask_index(url, true);
    EXPECT_EQ(answer.state, IndexAnswer::State::indexed);
    EXPECT_EQ(answer.snapshot_date, "2024-5-3");
    EXPECT_EQ(run.shown.size(), 1u);
    EXPECT_EQ(run.waits, 2); // one per request

    EXPECT_EQ(session.ask_index(url, true).state, IndexAnswer::State::indexed);
    EXPECT_EQ(engine.query_count(), 2u);
    EXPECT_EQ(session.counts().saved, 1);
}

TEST_F(SearchSessionTest, APieceWithoutAnAnswerFails) {
    engine.answer_piece_default("");
    EXPECT_TRUE(session.ask_piece("abc", true).failed);
    EXPECT_FALSE(session.interrupted());
    EXPECT_EQ(session.counts().failed, 1);
}
