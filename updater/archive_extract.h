#pragma once
// Extraction of the update archive into a staging folder. An entry whose path would leave the
// folder (absolute, "..", a drive letter), a symbolic link, a duplicate, or an archive larger than
// the cap fails the whole extraction.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace updater {

struct ExtractLimits {
    std::uint64_t max_total_bytes = 1ull << 30; // 1 GiB of extracted files
    std::size_t max_entries = 10000;
};

// The entry name as a relative path inside the target folder; nothing when it is refused.
// Backslashes count as separators, as archives made on Windows use them.
std::optional<std::filesystem::path> safe_entry_path(const std::string& name);

// Extracts every entry of `archive` into `staging` (which must not exist yet). Returns the
// relative paths of the files in archive order; nothing when anything is refused or fails.
std::optional<std::vector<std::filesystem::path>>
extract_to_staging(const std::filesystem::path& archive, const std::filesystem::path& staging,
                   const ExtractLimits& limits = {});

} // namespace updater
