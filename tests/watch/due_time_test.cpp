// When a watched site is due, by a clock the test sets, in a zone the test sets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "crawler/watch/due_time.h"

using namespace sitecrawler;

namespace {
class DueTime : public testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    static WatchTime at(const char* text) { return *parse_run_time(text); }
};

TEST_F(DueTime, RunTimesReadAndWriteAsTheHistoryKeepsThem) {
    EXPECT_EQ(run_time_text(at("2027-01-01 20:15:09")), "2027-01-01 20:15:09");
    for (const char* bad : {"", "2027-01-01", "2027-01-01 20:15:09x", "yesterday"})
        EXPECT_FALSE(parse_run_time(bad)) << bad;
}

struct DueCase {
    WatchedSite site;
    std::optional<const char*> last_start;
    const char* now;
    const char* due;
};

TEST_F(DueTime, ASiteIsDueItsHoursAfterItsLastStartAtItsTimeOfDay) {
    const WatchedSite hourly{.every_hours = 1};
    const WatchedSite nightly{.every_hours = 24, .at_minute = 3 * 60};
    const DueCase cases[] = {
        {hourly, std::nullopt, "2027-01-01 12:00:00", "2027-01-01 12:00:00"},
        {hourly, "2027-01-01 10:00:30", "2027-01-01 10:30:00", "2027-01-01 11:00:30"},
        // never run: at once once its time of day is reached, else at that time today
        {nightly, std::nullopt, "2027-01-01 15:00:00", "2027-01-01 15:00:00"},
        {nightly, std::nullopt, "2027-01-01 01:00:00", "2027-01-01 03:00:00"},
        // a run started a little after its time comes back at that time the next day
        {nightly, "2027-01-01 03:00:40", "2027-01-01 15:00:00", "2027-01-02 03:00:00"},
        // a first run in the afternoon moves to the time of day after its period
        {nightly, "2027-01-01 15:00:00", "2027-01-01 16:00:00", "2027-01-03 03:00:00"},
        {{.every_hours = 168, .at_minute = 30},
         "2027-01-01 00:31:00",
         "2027-01-02 00:00:00",
         "2027-01-08 00:30:00"},
    };
    for (const DueCase& c : cases) {
        const std::optional<WatchTime> last =
            c.last_start ? std::optional<WatchTime>(at(*c.last_start)) : std::nullopt;
        EXPECT_EQ(run_time_text(due_time(c.site, last, at(c.now))), c.due)
            << c.last_start.value_or("never") << " at " << c.now;
    }
}

TEST_F(DueTime, AnHourlyTimerAMinuteEarlyFindsTheSiteDue) {
    const WatchTime due = at("2027-01-01 11:00:30");
    EXPECT_TRUE(is_due(due, at("2027-01-01 11:00:00")));
    EXPECT_TRUE(is_due(due, at("2027-01-01 12:00:00")));
    EXPECT_FALSE(is_due(due, at("2027-01-01 10:50:00")));
}
} // namespace
