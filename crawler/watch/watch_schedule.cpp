/*
 * Works out when each watched site is next due and in what order the sites run. schedule_sites
 * opens data.mdb once, reads from it the last starts and the unfinished run, and joins them to the
 * sites through the start URL that run_site gives. It then corrects each due time, first for an
 * unfinished run and then for a recent try, and sorts. next_due reduces that list to one moment.
 */
#include "crawler/watch/watch_schedule.h"

#include <algorithm>

#include "common/platform/data_dir.h"
#include "crawler/crawl/crawl_driver.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

namespace {
// The start of the last finished run of each input (as normal_url writes it): two sections of
// one host with other start pages are two sites, each with its own period.
std::map<Text, WatchTime> last_starts(UrlStore& store) {
    std::map<Text, WatchTime> starts;
    // A later entry for the same input overwrites an earlier one, and a run whose start does not
    // parse is skipped.
    for (const HistoryRun& run : store.history().runs())
        if (const std::optional<WatchTime> started = parse_run_time(run.started))
            starts[run.input] = *started;
    return starts;
}

WatchTime retry_time(const WatchedSite& site, WatchTime tried) {
    // A site run every 24 hours and tried at 10:00 is held back until 11:00.
    return tried +
           std::min<std::chrono::hours>(retry_after_failure, std::chrono::hours(site.every_hours));
}
} // namespace

std::vector<ScheduledSite> schedule_sites(const std::filesystem::path& data_dir,
                                          const std::vector<WatchedSite>& sites, WatchTime now,
                                          const std::map<Text, WatchTime>& tries) {
    UrlStore store(data_dir / "data.mdb");
    const std::map<Text, WatchTime> starts = last_starts(store);
    std::vector<ScheduledSite> schedule;
    for (const WatchedSite& site : sites) {
        ScheduledSite scheduled{.site = site};
        Text start_url;
        if (const std::optional<RunSite> run = run_site(data_dir, site.input)) {
            scheduled.site_host = run->site;
            start_url = run->start_url;
            scheduled.unfinished = unfinished_run(store, site.input).has_value();
        }
        const auto start = starts.find(start_url);
        scheduled.due = due_time(
            site, start == starts.end() ? std::nullopt : std::optional<WatchTime>(start->second),
            now);
        if (scheduled.unfinished) // it was due when it started
            scheduled.due = std::min(scheduled.due, now);
        // After the step above, not before it: an unfinished run that was just tried must wait for
        // its retry too.
        if (const auto tried = tries.find(site.name); tried != tries.end())
            scheduled.due = std::max(scheduled.due, retry_time(site, tried->second));
        schedule.push_back(std::move(scheduled));
    }
    std::stable_sort(schedule.begin(), schedule.end(),
                     [](const ScheduledSite& a, const ScheduledSite& b) {
                         if (a.unfinished != b.unfinished)
                             return a.unfinished;
                         return a.due < b.due;
                     });
    return schedule;
}

std::optional<WatchTime> next_due(const std::vector<ScheduledSite>& schedule) {
    // An unfinished run leads the list even when its retry is later than another site's due time,
    // so the first entry may not be the earliest.
    std::optional<WatchTime> first;
    for (const ScheduledSite& scheduled : schedule)
        if (!first || scheduled.due < *first)
            first = scheduled.due;
    return first;
}

} // namespace sitecrawler
