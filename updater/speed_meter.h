#pragma once
// Speed and remaining time of a download, in whole seconds as the status labels show them.
// With the time slice on, the speed is that of a window of at most one time slice; with it off,
// the average over the connection. It stays 0 until a full second has passed.
#include <chrono>
#include <cstdint>
#include <optional>

#include "updater/download_observer.h"

namespace updater {

class SpeedMeter {
public:
    using Clock = std::chrono::steady_clock;

    explicit SpeedMeter(int time_slice_seconds) : time_slice_seconds_(time_slice_seconds) {}

    void connection_started(Clock::time_point now) { connection_start_ = now; }
    void time_slice_off() { time_slice_on_ = false; }
    bool time_slice_on() const { return time_slice_on_; }
    // True when the connection has been held for a whole time slice and should be renewed.
    bool renewal_due(Clock::time_point now) const;

    // One piece of `bytes` arrived; the file now holds `downloaded` bytes.
    void add(Clock::time_point now, std::int64_t bytes, std::int64_t downloaded);
    std::int64_t bytes_per_second() const { return speed_; }

    // The labels for `downloaded` of `total` (total 0: unknown).
    DownloadProgress progress(std::int64_t downloaded, std::int64_t total) const;

private:
    static std::int64_t whole_seconds(Clock::duration elapsed);

    int time_slice_seconds_;
    bool time_slice_on_ = true;
    Clock::time_point connection_start_{};
    std::optional<Clock::time_point> window_start_;
    std::int64_t window_bytes_ = 0;
    std::int64_t speed_ = 0;
};

} // namespace updater
