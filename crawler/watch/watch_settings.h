#pragma once
// The watch's keys of set.ini (section "settings"): where its alerts go and how their retries
// wait, and the folder its runs' bundles go to.
#include <vector>

#include "common/platform/settings.h"

namespace sitecrawler {

namespace watch_setting {
inline constexpr TextSetting alert_webhook_url{{"settings", "alert_webhook_url"}, "", true};
inline constexpr WaitSetting alert_retry_wait{{"settings", "alert_retry_wait_ms"}, {5000, 5000}};
// Each watched run written there as a bundle (run_bundle.h) too; empty: none.
inline constexpr TextSetting bundle_folder{{"settings", "bundle_folder"}, "", true};
} // namespace watch_setting

std::vector<SettingDescription> watch_setting_descriptions();

} // namespace sitecrawler
