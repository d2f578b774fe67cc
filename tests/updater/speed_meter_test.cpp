#include <gtest/gtest.h>

#include "updater/speed_meter.h"

using namespace updater;

namespace {
using namespace std::chrono_literals;
using Clock = SpeedMeter::Clock;

TEST(UpdateSpeedMeter, ZeroDuringTheFirstSecond) {
    SpeedMeter meter(300);
    const auto start = Clock::time_point{} + 1000s;
    meter.connection_started(start);
    meter.add(start, 1000, 1000);
    meter.add(start + 900ms, 5000, 6000);
    EXPECT_EQ(meter.bytes_per_second(), 0);
    const DownloadProgress progress = meter.progress(6000, 12000);
    EXPECT_EQ(progress.speed_text, "0.00");
    EXPECT_EQ(progress.remaining_text, ""); // unknown while the speed is 0
    EXPECT_EQ(progress.percent, 50);
    EXPECT_EQ(progress.downloaded_text, "6000");
}

TEST(UpdateSpeedMeter, WindowSpeedLeavesOutThePieceThatStartedIt) {
    SpeedMeter meter(300);
    const auto start = Clock::time_point{} + 1000s;
    meter.connection_started(start);
    meter.add(start, 4096, 4096);              // starts the window, not counted
    meter.add(start + 1s, 2048, 6144);         // 2048 in 1 s
    meter.add(start + 2s + 500ms, 2048, 8192); // 4096 in 2 whole seconds
    EXPECT_EQ(meter.bytes_per_second(), 2048);
    const DownloadProgress progress = meter.progress(8192, 8192 + 2048 * 10);
    EXPECT_EQ(progress.speed_text, "2.00");
    EXPECT_EQ(progress.remaining_text, "10");
}

TEST(UpdateSpeedMeter, AverageOverTheConnectionWithTheTimeSliceOff) {
    SpeedMeter meter(300);
    const auto start = Clock::time_point{} + 1000s;
    meter.connection_started(start);
    meter.time_slice_off();
    meter.add(start + 3s, 3000, 3000);
    EXPECT_EQ(meter.bytes_per_second(), 1000);
    EXPECT_EQ(meter.progress(3000, 0).percent, 0); // no total: no percentage
    EXPECT_EQ(meter.progress(3000, 0).speed_text, "0.98");
}

TEST(UpdateSpeedMeter, RenewalIsDueAfterOneTimeSliceWhileItIsOn) {
    SpeedMeter meter(2);
    const auto start = Clock::time_point{} + 1000s;
    meter.connection_started(start);
    EXPECT_FALSE(meter.renewal_due(start + 1999ms));
    EXPECT_TRUE(meter.renewal_due(start + 2s));
    meter.time_slice_off();
    EXPECT_FALSE(meter.renewal_due(start + 10s));
}
} // namespace
