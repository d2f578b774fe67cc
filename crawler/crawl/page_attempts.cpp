/*
 * Decides after each answer whether a page is asked for again and after what wait; busy and empty
 * answers have separate counters, so neither uses up the asks of the other.
 */
#include "crawler/crawl/page_attempts.h"

#include <ctime>

#include "crawler/crawl/busy_answer.h"

namespace sitecrawler {

std::optional<AskAgain> PageAttempts::after_answer(RunContext& run, long status,
                                                   const Text& headers, bool empty,
                                                   int empty_wait_ms) {
    if (run.state.closing)
        return std::nullopt;
    // A busy answer that has had its asks counts as it is, even when empty.
    if (is_busy_answer(status)) {
        if (busy_answers_++ == busy_answer_retries)
            return std::nullopt;
        const std::optional<int> wait = run.busy_waits.grant(
            busy_wait_ms(headers, std::time(nullptr)), run.settings.crawl.max_busy_wait_s);
        if (!wait)
            return std::nullopt;
        return AskAgain{*wait, true};
    }
    // Counted before the comparison: with 5 attempts, the first four empty answers ask again and
    // the fifth stands.
    if (!empty || ++empty_answers_ == page_fetch_attempts)
        return std::nullopt;
    return AskAgain{empty_wait_ms, false};
}

} // namespace sitecrawler
