#pragma once
// The updater's keys of set.ini, declared once. Section "update" is written by sitecrawler's
// start-up check and read by `update`: `name` (the program file replaced), `path` (the download
// address), `sha256` (the archive's digest), `time_slice` (seconds a download connection is held)
// and `max_download_mb` (the largest archive downloaded, in MiB). Section "settings" holds the
// address of the update information file, which the start-up check reads.
#include <filesystem>
#include <vector>

#include "common/platform/settings.h"

namespace updater {

namespace update_setting {
inline constexpr std::string_view section = "update";

inline constexpr TextSetting name{{section, "name"}, ""};
inline constexpr TextSetting path{{section, "path"}, ""};
inline constexpr TextSetting sha256{{section, "sha256"}, "", true};
inline constexpr CountSetting time_slice{{section, "time_slice"}, 300};
inline constexpr CountSetting max_download_mb{{section, "max_download_mb"}, 1024};
// Empty: no update check.
inline constexpr TextSetting info_url{{"settings", "update_info_url"}, "", true};
} // namespace update_setting

// The documented defaults of the keys above, for comparing with the README.
std::vector<SettingDescription> update_setting_descriptions();

} // namespace updater
