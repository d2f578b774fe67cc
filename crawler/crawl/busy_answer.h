#pragma once
// A site that answers 429 (too many requests) or 503 (unavailable) asks the crawl to come back
// later: the page is asked again after the answer's Retry-After, a few times, and the crawl goes
// on with one connection.
#include <ctime>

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

} // namespace sitecrawler
