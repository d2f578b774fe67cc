#pragma once
// What the engine's queries keep in the data folder across runs: the times of the queries sent,
// for the query budget, and the pace the last run ended with.
#include <optional>

namespace sitecrawler {

class QueryLedger {
public:
    // The time (milliseconds since the epoch) of the `n`-th newest query kept, 1 for the newest;
    // nothing when fewer are kept.
    virtual std::optional<long long> nth_newest_query(long long n) = 0;
    // A query sent at `at_ms`; those more than `keep_ms` older are forgotten, so that only what
    // the longest window of the budget needs is kept.
    virtual void note_query(long long at_ms, long long keep_ms) = 0;
    // The pace (a factor of the set waits) as last saved; nothing when none was.
    virtual std::optional<double> saved_pace() = 0;
    virtual void save_pace(double pace) = 0;

protected:
    ~QueryLedger() = default;
};

} // namespace sitecrawler
