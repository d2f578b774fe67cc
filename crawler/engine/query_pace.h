#pragma once
// Pacing that learns: a verification episode says that the queries went too fast for the engine,
// so when one ends the index and piece waits are doubled, at most max_pace times the set ones;
// every pace_ease_answers answered queries without one ease them by a tenth, never below the set
// ones. A run starts at the pace its folder's last run ended with.
#include "common/platform/wait.h"

namespace sitecrawler {

inline constexpr double max_pace = 8.0;
inline constexpr long long pace_ease_answers = 100;

class QueryPace {
public:
    // Clamped to 1..max_pace; anything else (not a number) is 1.
    explicit QueryPace(double start = 1.0);

    double factor() const { return factor_; }
    // The set wait at this pace.
    WaitRange scaled(const WaitRange& set) const;

    // Each returns whether the factor changed.
    bool episode_ended();
    bool answered();

private:
    double factor_ = 1.0;
    long long answered_since_ = 0; // since the last episode or ease
};

} // namespace sitecrawler
