#pragma once
// The hand-off from sitecrawler to the updater. The update information file is fetched from the
// address in set.ini, section "settings", key `update_info_url`. It is an INI file in UTF-8:
//
//   [update]
//   version=1.1
//   notice=What is new; \n starts a new line
//   path=https://example.com/sitecrawler-1.1.zip
//   sha256=<64 hex digits of the archive>
//
// Keys `version`, `path` and a well-formed `sha256` must be present (`version` may be empty);
// otherwise the file counts as malformed and start-up goes on as if there were none.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/platform/program_version.h" // current_version()
#include "common/text/text.h"

namespace updater {

struct UpdateInfo {
    Text version, notice, download_address, sha256;
};

// Reads the information file's text (UTF-8); nothing when it is malformed.
std::optional<UpdateInfo> parse_update_info(std::string_view utf8);

// Reads update_info_url from set.ini section "settings"; nothing when it is unset, unreachable or
// malformed.
std::optional<UpdateInfo> fetch_update_info(const std::filesystem::path& program_dir);

struct UpdateCheck {
    bool update_due = false;
    Text current_version; // when due: this program's version
    Text latest_version;  // when due: the version the information names
    Text notice;          // when due: what is new
};

// The start-up check: with information, writes `name` (the program's file name), `path` and
// `sha256` to section "update" (every time), and says whether the versions differ (exact text
// comparison). Without information nothing is written and no update is due.
UpdateCheck check_for_update(const std::filesystem::path& program_dir, const Text& current_version,
                             const std::string& program_file_name);

// Starts program_dir/update as its own process without arguments, not waiting. False on failure.
bool start_updater(const std::filesystem::path& program_dir);

// The whole start-up step: the check; when an update is due, the user is told (through `show`,
// which returns once the message is confirmed), then the updater is started (through `start`).
// True when the updater was started and the program should end.
bool hand_off_to_updater(
    const std::filesystem::path& program_dir, const Text& current_version,
    const std::string& program_file_name, const std::function<void(const UpdateCheck&)>& show,
    const std::function<bool(const std::filesystem::path&)>& start = start_updater);

} // namespace updater
