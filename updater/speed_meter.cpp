/*
 * Measures download speed in bytes per second and turns byte counts into progress values. With the
 * time slice on, add measures over a window that restarts; otherwise it averages over the whole
 * connection. progress shows the speed add stored last.
 */
#include "updater/speed_meter.h"

#include <algorithm>
#include <cstdio>

namespace updater {

std::int64_t SpeedMeter::whole_seconds(Clock::duration elapsed) {
    return std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
}

bool SpeedMeter::renewal_due(Clock::time_point now) const {
    return time_slice_on_ && whole_seconds(now - connection_start_) >= time_slice_seconds_;
}

void SpeedMeter::add(Clock::time_point now, std::int64_t bytes, std::int64_t downloaded) {
    if (time_slice_on_) {
        // The window restarts (without this piece) once it is a whole time slice old.
        if (!window_start_ || whole_seconds(now - *window_start_) >= time_slice_seconds_) {
            window_start_ = now;
            window_bytes_ = 0;
        } else {
            window_bytes_ += bytes;
        }
        // Under one whole second the previous speed stays, which also avoids a division by zero.
        // Seconds are cut, not rounded: 3,000 bytes in 2.9 s give 1,500.
        const std::int64_t seconds = whole_seconds(now - *window_start_);
        if (seconds >= 1)
            speed_ = window_bytes_ / seconds;
        return;
    }
    const std::int64_t seconds = whole_seconds(now - connection_start_);
    if (seconds >= 1)
        speed_ = downloaded / seconds;
}

DownloadProgress SpeedMeter::progress(std::int64_t downloaded, std::int64_t total) const {
    DownloadProgress progress;
    progress.downloaded = downloaded;
    // Without a known total the percentage keeps its default; 999 of 1,000 bytes give 99, so 100
    // appears only when all are in.
    if (total > 0)
        progress.percent =
            static_cast<int>(std::clamp<std::int64_t>(downloaded * 100 / total, 0, 100));
    progress.downloaded_text = std::to_string(downloaded);
    char speed[48];
    std::snprintf(speed, sizeof speed, "%.2f", static_cast<double>(speed_) / 1024.0);
    progress.speed_text = speed;
    if (speed_ > 0 && total >= downloaded)
        progress.remaining_text = std::to_string((total - downloaded) / speed_);
    return progress;
}

} // namespace updater
