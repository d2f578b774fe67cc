/*
 * Works out when a site's next run is due and turns run times into text and back. Times of day go
 * through a local std::tm and mktime, so that they follow the calendar and the zone's clock
 * changes, not fixed steps of 24 hours. due_time gives the moment, which is_due then compares with
 * the caller's clock.
 */
#include "crawler/watch/due_time.h"

#include <cstdio>
#include <ctime>

namespace sitecrawler {

namespace {
std::tm local_time(WatchTime time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

WatchTime from_local(std::tm local) {
    local.tm_isdst = -1; // the zone's own rule for that day
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// That day's time `minute` (after midnight, local time).
WatchTime on_day_of(WatchTime day, int minute) {
    std::tm local = local_time(day);
    local.tm_hour = minute / 60;
    local.tm_min = minute % 60;
    local.tm_sec = 0;
    return from_local(local);
}

// The first moment at or after `from` whose time of day is `minute`.
WatchTime first_at_or_after(WatchTime from, int minute) {
    const WatchTime same_day = on_day_of(from, minute);
    if (same_day >= from)
        return same_day;
    std::tm next = local_time(from);
    next.tm_mday += 1; // mktime carries it into the month and year
    next.tm_hour = minute / 60;
    next.tm_min = minute % 60;
    next.tm_sec = 0;
    return from_local(next);
}
} // namespace

WatchTime due_time(const WatchedSite& site, std::optional<WatchTime> last_start, WatchTime now) {
    if (!last_start) {
        if (!site.at_minute)
            return now;
        const WatchTime today = on_day_of(now, *site.at_minute);
        // With a time of day of 08:00, a site without a finished run is due now at 09:00, but at
        // 07:00 it is due at 08:00.
        return today <= now ? now : today;
    }
    const WatchTime after_period = *last_start + std::chrono::hours(site.every_hours);
    if (!site.at_minute)
        return after_period;
    // With 24 hours and 08:00, a start at 08:03 gives 08:03 the next day, 07:58 less the grace,
    // hence 08:00 that day. Without the grace it would be 08:00 one day later.
    return first_at_or_after(after_period - due_grace, *site.at_minute);
}

bool is_due(WatchTime due, WatchTime now) {
    return now + due_grace >= due;
}

std::optional<WatchTime> parse_run_time(const Text& text) {
    std::tm local{};
    char end = 0;
    // The last %c catches a character after the seconds: it makes the count 7, so text with a tail
    // is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &local.tm_year, &local.tm_mon,
                    &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &end) != 6)
        return std::nullopt;
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    return from_local(local);
}

Text run_time_text(WatchTime time) {
    const std::tm local = local_time(time);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace sitecrawler
