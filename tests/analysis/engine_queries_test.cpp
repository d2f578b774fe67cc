// The search engine's queries as the analysis makes them: failed ones sent again, verification
// pages paused on until the same query is answered.
#include "crawler/engine/engine_queries.h"

#include "crawler/analysis/index_check.h"
#include "crawler/engine/search_query.h"
#include "tests/analysis/analysis_fixture.h"

using namespace sitecrawler;

using namespace engine_pages;

class EngineQueriesTest : public AnalysisTest {
protected:
    const Text url = "http://www.example.com/a.html";
    const Text indexed = results_page({ordinary_block("www.example.com/a.html", "2024-5-3")});
    Text query() const { return search_query_address(run.settings.engine, url); }

    // The engine answers `url` with `page` once the n-th event of kind Event was reported.
    template <class Event> void answer_after(int n, const Text& page) {
        events.on_event = [this, n, page, seen = 0](const RunEvent& event) mutable {
            if (std::holds_alternative<Event>(event) && ++seen == n)
                engine.answer_index(url, page);
        };
    }
};

TEST_F(EngineQueriesTest, AFailedQueryGoesAgainThenCountsAsFailed) {
    engine.answer_index(url, ""); // an empty page: no answer
    EXPECT_EQ(check_index(search, url).shoulu, query_failed_text());
    EXPECT_EQ(engine.index_queries().size(), 1u + failed_query_retries);
    EXPECT_FALSE(search.engine.interrupted());

    // Not kept: the next ask sends it again and takes the answer now given.
    engine.answer_index(url, indexed);
    EXPECT_EQ(check_index(search, url).shoulu, "是"_gbk);
    EXPECT_EQ(search.engine.counts().sent, 2 + failed_query_retries);
}

TEST_F(EngineQueriesTest, EveryRequestWaitsOnceAlsoAfterAFailure) {
    // The waits draw their lengths from run.random: one draw per request.
    run.settings.engine.index_wait = {0, 1};
    run.settings.engine.search_results_page = "http://127.0.0.1:1";
    std::mt19937 expected = run.random;
    check_index(search, url);
    for (int i = 0; i <= failed_query_retries; ++i)
        run.settings.engine.index_wait.pick(expected);
    EXPECT_EQ(run.random, expected);
}

// The window: its message each attempt, the query sent again once the user closed it.
TEST_F(EngineQueriesTest, WithAUserTheMessageComesBackUntilTheQueryIsAnswered) {
    engine.answer_index(url, verification_page());
    answer_after<run_event::UserNotice>(2, indexed);
    const IndexResult result = check_index(search, url);
    EXPECT_EQ(result.shoulu, "是"_gbk);
    EXPECT_EQ(result.kuaizhao, "2024-5-3");
    EXPECT_EQ(events.notices.size(), 2u);
    EXPECT_EQ(events.opened, (TextList{query(), query()}));
    EXPECT_EQ(engine.index_queries().size(), 3u);
    EXPECT_EQ(search.engine.counts().verification_pauses, 1);
    EXPECT_TRUE(events.all<run_event::VerificationRetry>().empty());
}

// Headless: the message once, then retries after pauses that double.
TEST_F(EngineQueriesTest, WithoutAUserTheQueryIsRetriedAfterLongerPauses) {
    run.user_answers_notices = false;
    run.settings.engine.verification_retry_ms = 1;
    engine.answer_index(url, verification_page());
    answer_after<run_event::VerificationRetry>(3, indexed);
    EXPECT_EQ(check_index(search, url).shoulu, "是"_gbk);
    EXPECT_EQ(events.notices.size(), 1u);
    EXPECT_EQ(events.opened, TextList{query()});
    std::vector<int> delays;
    for (const auto& retry : events.all<run_event::VerificationRetry>())
        delays.push_back(retry.delay_ms);
    EXPECT_EQ(delays, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(engine.index_queries().size(), 4u);

    // A new episode shows the message again.
    engine.answer_index(url, verification_page());
    answer_after<run_event::VerificationRetry>(1, indexed);
    run.settings.reuse_answers = false;
    check_index(search, url);
    EXPECT_EQ(events.notices.size(), 2u);
    EXPECT_EQ(search.engine.counts().verification_pauses, 2);
}

TEST_F(EngineQueriesTest, ClosingDuringThePauseInterruptsTheQuery) {
    engine.answer_index(url, verification_page());
    events.on_event = [this](const RunEvent& event) {
        if (std::holds_alternative<run_event::UserNotice>(event))
            state.closing = true;
    };
    check_index(search, url);
    EXPECT_TRUE(search.engine.interrupted());
    EXPECT_EQ(engine.index_queries().size(), 1u);
    EXPECT_EQ(events.notices.size(), 1u);

    // Closed before the reply came: no message at all.
    AnalysisQueries later(run);
    check_index(later, url);
    EXPECT_TRUE(later.engine.interrupted());
    EXPECT_EQ(events.notices.size(), 1u);
}

TEST_F(EngineQueriesTest, EveryKindOfFailureIsRetried) {
    run.settings.reuse_answers = false;
    engine.answer_index(url, indexed);
    for (QueryFailure how : {QueryFailure::status, QueryFailure::empty, QueryFailure::drop}) {
        const std::size_t before = engine.query_count();
        engine.fail_query(url, how, failed_query_retries);
        EXPECT_EQ(check_index(search, url).shoulu, "是"_gbk) << int(how);
        EXPECT_EQ(engine.query_count() - before, 1u + failed_query_retries) << int(how);

        engine.fail_query(url, how, failed_query_retries + 1);
        EXPECT_EQ(check_index(search, url).shoulu, query_failed_text()) << int(how);
    }
}

TEST_F(EngineQueriesTest, ARedirectToTheVerificationHostIsTheVerificationPage) {
    run.settings.engine.verification_host = "LOCALHOST";
    engine.answer_index(url, indexed);
    engine.verify_after(0, VerificationStyle::redirect);
    events.on_event = [this](const RunEvent& event) {
        if (std::holds_alternative<run_event::UserNotice>(event))
            engine.recover();
    };
    EXPECT_EQ(check_index(search, url).shoulu, "是"_gbk);
    EXPECT_EQ(events.notices.size(), 1u);
    EXPECT_EQ(engine.query_count(), 2u);
}
