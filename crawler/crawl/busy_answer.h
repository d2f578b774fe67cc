#pragma once
// A site that answers 429 (too many requests) or 503 (unavailable) asks the crawl to come back
// later: the page is asked again after the answer's Retry-After, a few times, and the crawl goes
// on with one connection. A run waits so for a few minutes in all: a site that answers every page
// that way would otherwise hold it for hours.
#include <ctime>
#include <optional>

#include "common/text/text.h"

namespace sitecrawler {

inline constexpr int busy_answer_retries = 3;
inline constexpr int busy_wait_cap_ms = 60 * 1000;
// Without a usable Retry-After.
inline constexpr int busy_wait_default_ms = 1000;

bool is_busy_answer(long status); // 429 or 503

// The wait that the Retry-After header of `headers` asks for (seconds, or an HTTP date after
// `now`), at most busy_wait_cap_ms; busy_wait_default_ms without one.
int busy_wait_ms(const Text& headers, std::time_t now);

// The waits of one run for busy answers.
class BusyWaits {
public:
    // The wait for a busy answer that asks for `asked_ms`, the run allowed `budget_s` seconds of
    // such waits in all: at most what is left of them. Nothing once they are spent: the answer
    // then counts as it is.
    std::optional<int> grant(int asked_ms, int budget_s);

private:
    long long granted_ms_ = 0;
};

} // namespace sitecrawler
