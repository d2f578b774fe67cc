#pragma once
// What the search engine's queries keep in data.mdb across runs: the times of the queries sent,
// as many as the query budget's longest window needs, and the pace the last run ended with. Kept
// over every run (never emptied with table url).
#include <optional>

namespace sitecrawler {

class StoreFile;

class EngineLedger {
public:
    explicit EngineLedger(StoreFile& file) : file_(file) {}

    // The time (milliseconds since the epoch) of the `n`-th newest query kept, 1 for the newest.
    std::optional<long long> nth_newest_query(long long n);
    // A query sent at `at_ms`; those more than `keep_ms` older are forgotten in the same write.
    void note_query(long long at_ms, long long keep_ms);
    std::optional<double> saved_pace();
    void save_pace(double pace);

private:
    StoreFile& file_;
};

} // namespace sitecrawler
