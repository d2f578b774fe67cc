#pragma once
// After a watched run: the alert of its changes against the site's previous finished run, read
// from the history the run joined.
#include <filesystem>
#include <optional>

#include "crawler/watch/site_alerts.h"

namespace sitecrawler {

// The id of the last finished run in the history of data_dir (0: none), taken before a run so
// that the run's own entry can be told from an older one.
long long last_history_id(const std::filesystem::path& data_dir);

// When the history's last run is newer than `id_before` and of `site_host`: its alert against the
// site's previous run, nothing when there is none to compare with.
std::optional<SiteAlert> alert_after_run(const std::filesystem::path& data_dir,
                                         const Text& site_host, long long id_before);

} // namespace sitecrawler
