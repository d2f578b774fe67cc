// Pacing that learns: the waits doubled after a verification episode, eased back as answers come,
// and the queries' waits at that pace.
#include "crawler/engine/query_pace.h"

#include <gtest/gtest.h>

#include "crawler/engine/engine_queries.h"
#include "tests/servers/search_engine.h"

using namespace sitecrawler;

using namespace engine_pages;

namespace {
TEST(QueryPace, DoublesAfterAnEpisodeAtMostEightTimesAndEasesEveryHundredAnswers) {
    QueryPace pace;
    EXPECT_EQ(pace.factor(), 1.0);
    EXPECT_TRUE(pace.episode_ended());
    EXPECT_EQ(pace.factor(), 2.0);
    EXPECT_EQ(pace.scaled(WaitRange{1000, 2000}), (WaitRange{2000, 4000}));
    for (int i = 1; i < pace_ease_answers; ++i)
        EXPECT_FALSE(pace.answered());
    EXPECT_TRUE(pace.answered());
    EXPECT_DOUBLE_EQ(pace.factor(), 1.8);
    for (int i = 0; i < 4; ++i)
        pace.episode_ended();
    EXPECT_EQ(pace.factor(), max_pace);
    EXPECT_FALSE(pace.episode_ended());
    for (int i = 0; i < 30 * pace_ease_answers; ++i)
        pace.answered();
    EXPECT_EQ(pace.factor(), 1.0); // never below the set waits
}

TEST(QueryPace, StartsWithinItsBounds) {
    EXPECT_EQ(QueryPace(3.5).factor(), 3.5);
    EXPECT_EQ(QueryPace(0.2).factor(), 1.0);
    EXPECT_EQ(QueryPace(100).factor(), max_pace);
    EXPECT_EQ(QueryPace(std::nan("")).factor(), 1.0);
}

class RecordedRun final : public QueryRun, public QueryLedger {
public:
    void wait(const WaitRange& range) override { waits.push_back(range); }
    void wait_ms(int) override {}
    bool ending() override { return false; }
    bool user_solves_verification() override { return false; }
    void show_verification_page(const Text&) override {}
    void note_verification_retry(int, int) override {}

    std::optional<long long> nth_newest_query(long long) override { return std::nullopt; }
    void note_query(long long, long long) override {}
    std::optional<double> saved_pace() override { return pace; }
    void save_pace(double factor) override { pace = factor; }

    std::vector<WaitRange> waits;
    std::optional<double> pace;
};

class PacedQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.start();
        profile.search_results_page = engine.address();
        profile.index_wait = {100, 200};
        profile.verification_retry_ms = 1;
        engine.answer_index_default(results_page({}));
    }
    Text query(int n) const { return engine.address() + "/s?wd=" + std::to_string(n); }

    FakeSearchEngine engine;
    EngineProfile profile = default_engine_profile();
    RecordedRun run;
};

// The episode ends with the answer after it: the waits from then on are twice the set ones, and
// 100 answers later a tenth less; the ledger keeps the pace for the next run, which starts at it.
TEST_F(PacedQueriesTest, TheWaitsDoubleAfterAnEpisodeAndEaseBack) {
    {
        EngineQueries queries(profile, run, {.ledger = &run});
        ASSERT_TRUE(queries.ask(query(0), QueryKind::index));
        engine.verify_after(0);
        engine.recover_after_answers(1);
        ASSERT_TRUE(queries.ask(query(1), QueryKind::index));
        EXPECT_EQ(run.waits, (std::vector<WaitRange>{{100, 200}, {100, 200}, {100, 200}}));
        EXPECT_EQ(run.pace, 2.0);
        EXPECT_EQ(queries.counts().before_first_episode, 1);
        run.waits.clear();
        for (int n = 2; n < 102; ++n) // the 100th answer since the episode eases the next wait
            ASSERT_TRUE(queries.ask(query(n), QueryKind::index));
        EXPECT_EQ(run.waits.front(), (WaitRange{200, 400}));
        EXPECT_EQ(run.waits.back(), (WaitRange{180, 360}));
        EXPECT_DOUBLE_EQ(*run.pace, 1.8);
    }
    run.waits.clear();
    EngineQueries next(profile, run, {.ledger = &run});
    ASSERT_TRUE(next.ask(query(0), QueryKind::index));
    EXPECT_EQ(run.waits, (std::vector<WaitRange>{{180, 360}}));
}
} // namespace
