#pragma once
// How often the crawl asks for one page, and when: an empty answer up to five times in all; a 429
// or 503 answer again after its Retry-After (busy_answer.h), three times, not counted as an
// attempt, while the run's busy waits last. Any other answer, and one that has had its asks, is the
// page's result; so is every answer once the program closes.
#include <optional>

#include "crawler/crawl/run_context.h"

namespace sitecrawler {

inline constexpr int page_fetch_attempts = 5;

struct AskAgain {
    int wait_ms = 0;
    bool busy = false; // the site asked the crawl to come back later
};

// The asks of one page so far.
class PageAttempts {
public:
    // After an answer of `status` with raw `headers`; `empty`: no body and no redirect off the
    // site, asked again after `empty_wait_ms`. Nothing when the answer is the page's result.
    std::optional<AskAgain> after_answer(RunContext& run, long status, const Text& headers,
                                         bool empty, int empty_wait_ms);

private:
    int empty_answers_ = 0;
    int busy_answers_ = 0;
};

} // namespace sitecrawler
