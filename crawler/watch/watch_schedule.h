#pragma once
// Which watched sites are due now, and in which order they run: the site whose unfinished run
// data.mdb holds comes first (any other run would empty the table and lose it), then the others
// by their due time, the file's order between equals.
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "crawler/watch/due_time.h"
#include "crawler/watch/sites_file.h"

namespace sitecrawler {

struct ScheduledSite {
    WatchedSite site;
    Text site_host{};        // the history's site of its input; empty when the input names no host
    WatchTime due{};         // due_time, and not before a failed try's retry
    bool unfinished = false; // data.mdb holds an unfinished run of its input
};

// A try of a site that did not finish is tried again after this long (or its `every`, when
// shorter), not at once: a site that is down would otherwise be tried without a pause.
inline constexpr std::chrono::hours retry_after_failure{1};

// Every site with its due time, in the order of running. `tries` holds when each site (by name)
// was last tried by this watch; the history of data_dir tells when the last finished run of each
// site's input started.
std::vector<ScheduledSite> schedule_sites(const std::filesystem::path& data_dir,
                                          const std::vector<WatchedSite>& sites, WatchTime now,
                                          const std::map<Text, WatchTime>& tries);

// The first moment any of `schedule` is due; nothing for none.
std::optional<WatchTime> next_due(const std::vector<ScheduledSite>& schedule);

} // namespace sitecrawler
