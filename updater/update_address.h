#pragma once
// The download address of the new version, from section "update" of set.ini.
#include <filesystem>
#include <string>

#include "common/net/url_parts.h"
#include "common/text/text.h"

namespace updater {

// Host, object path and scheme as split_server_address takes them apart.
struct UpdateAddress : ServerAddress {
    Text name; // file name of the main program that the update replaces
    Text path; // the full download address as written in set.ini
};

// Splits `path` into host and object path (split_server_address).
UpdateAddress split_download_address(const Text& path);

// Reads `name` and then `path` from section "update" of program_dir/set.ini and splits the path.
UpdateAddress read_update_address(const std::filesystem::path& program_dir);

// The expected SHA-256 of the archive (section "update", key `sha256`): 64 hex digits in lower
// case, or empty when the key is missing or malformed.
std::string read_expected_sha256(const std::filesystem::path& program_dir);

} // namespace updater
