#pragma once
// When a watched site's next run is due, from the start of its last finished run. The clock is
// the caller's: the watch reads the system's, tests set their own. Times of day are local time,
// as the history writes its times.
#include <chrono>
#include <optional>

#include "common/text/text.h"
#include "crawler/watch/sites_file.h"

namespace sitecrawler {

using WatchTime = std::chrono::system_clock::time_point;

// A timer that fires every hour fires a little earlier or later than an hour after the last run
// started: a run this close to its time counts as due, so that it is not put off by a period.
inline constexpr std::chrono::minutes due_grace{5};

// The moment `site` is due: without a finished run at once (with a time of day, once today's is
// reached); otherwise `every` hours after the last one started, and with a time of day the first
// moment of that time from then on (less the grace, so that a run started a little after its time
// comes back at that time, not a day later).
WatchTime due_time(const WatchedSite& site, std::optional<WatchTime> last_start, WatchTime now);

bool is_due(WatchTime due, WatchTime now);

// "2026-12-31 08:00:00" in local time, as the history keeps run times; nothing when malformed.
std::optional<WatchTime> parse_run_time(const Text& text);
Text run_time_text(WatchTime time);

} // namespace sitecrawler
