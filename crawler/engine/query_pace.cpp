/*
 * Keeps one factor between 1 and max_pace and multiplies the set waits by it; the end of an
 * episode raises it, a full count of answers lowers it, and both restart that count.
 */
#include "crawler/engine/query_pace.h"

#include <algorithm>
#include <cmath>

namespace sitecrawler {

namespace {
int scaled_ms(int ms, double factor) {
    // The product is capped at the largest int before the cast, which couldn't hold more.
    return static_cast<int>(std::min(std::llround(ms * factor), 2147483647LL));
}
} // namespace

QueryPace::QueryPace(double start) {
    factor_ = std::isfinite(start) ? std::clamp(start, 1.0, max_pace) : 1.0;
}

WaitRange QueryPace::scaled(const WaitRange& set) const {
    return WaitRange{scaled_ms(set.low, factor_), scaled_ms(set.high, factor_)};
}

bool QueryPace::episode_ended() {
    answered_since_ = 0;
    const double before = factor_;
    factor_ = std::min(factor_ * 2, max_pace);
    return factor_ != before;
}

bool QueryPace::answered() {
    if (++answered_since_ < pace_ease_answers)
        return false;
    answered_since_ = 0;
    const double before = factor_;
    // From 2.0 the eases give 1.8, 1.62 and so on; the seventh would give about 0.957 and is held
    // at 1.0.
    factor_ = std::max(factor_ * 0.9, 1.0);
    return factor_ != before;
}

} // namespace sitecrawler
