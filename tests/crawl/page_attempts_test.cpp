/*
 * Feeds a series of answers to one PageAttempts and collects the wait it orders before each new
 * request, stopping when it orders none. The object carries its counts from answer to answer, so
 * each case needs a fresh one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "crawler/crawl/page_attempts.h"
#include "tests/support/fake_run_events.h"

using namespace sitecrawler;

namespace {
struct Answer {
    long status;
    bool empty;
};

// The waits before each ask again, until an answer counts; -1 marks a busy answer's wait.
std::vector<int> waits_for(const std::vector<Answer>& answers, bool closing = false,
                           int busy_budget_s = 180) {
    FakeRunEvents events;
    RunState state;
    state.closing = closing;
    RunContext run{.events = events, .state = state};
    run.settings.crawl.max_busy_wait_s = busy_budget_s;
    PageAttempts attempts;
    std::vector<int> waits;
    const Text retry_after = "HTTP/1.1 503 x\r\nRetry-After: 2\r\n\r\n";
    for (const Answer& answer : answers) {
        // Retry-After goes along with each answer, but just the busy ones wait its 2 seconds; an
        // empty one waits the 7 ms given here.
        const std::optional<AskAgain> again =
            attempts.after_answer(run, answer.status, retry_after, answer.empty, 7);
        if (!again)
            return waits;
        waits.push_back(again->busy ? -again->wait_ms : again->wait_ms);
    }
    return waits;
}
} // namespace

TEST(PageAttempts, AskAPageAgainAsTheCrawlDoes) {
    const Answer empty{200, true};
    const Answer page{200, false};
    const Answer busy{503, true};
    // Six empty answers give four waits because the fifth attempt is the last. With a budget of 1
    // second the first busy wait is cut from 2000 to 1000 ms, and the second busy answer finds
    // nothing left.
    const struct {
        const char* name;
        std::vector<Answer> answers;
        std::vector<int> waits;
        bool closing = false;
        int busy_budget_s = 180;
    } cases[] = {
        {"a page counts at once", {page}, {}},
        {"five attempts while empty", {empty, empty, empty, empty, empty, empty}, {7, 7, 7, 7}},
        {"the first answer with a body", {empty, empty, page, empty}, {7, 7}},
        {"busy answers three times, not counted",
         {busy, busy, busy, busy, empty},
         {-2000, -2000, -2000}},
        {"busy, then empty ones", {busy, empty, empty, empty, empty, empty}, {-2000, 7, 7, 7, 7}},
        {"the run's busy waits spent", {busy, busy}, {-1000}, false, 1},
        {"closing", {empty, busy}, {}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(waits_for(c.answers, c.closing, c.busy_budget_s), c.waits) << c.name;
}
