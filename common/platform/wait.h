#pragma once
// Waits of worker threads. A worker never blocks the window: it waits on a condition variable
// that the window side can cut short (closing the program), and posts its updates instead.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <random>

#include "common/text/text.h"

class InterruptibleWait {
public:
    // Waits `ms` milliseconds, or less once interrupt() was called. True when the time ran out.
    bool wait_ms(int ms);
    // Ends the current wait and every later one at once, until reset().
    void interrupt();
    void reset();
    bool interrupted() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable woken_;
    bool interrupted_ = false;
};

// A wait of a random whole number of milliseconds from `low` to `high` ("1000-2000").
struct WaitRange {
    int low = 0;
    int high = 0;
    int pick(std::mt19937& random) const;
    bool operator==(const WaitRange&) const = default;
};

// "a-b" with 0 <= a <= b, or a single number; nothing for anything else.
std::optional<WaitRange> parse_wait_range(std::string_view text);
