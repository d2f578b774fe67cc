#pragma once
// What a folder's file system can tell and do as a whole.
#include <cstdint>
#include <filesystem>
#include <optional>

// fsync of a folder, so that the renames and removals in it survive a power cut.
bool sync_folder(const std::filesystem::path& folder);

// Writes everything of the folder's file system to disk: one call instead of an fsync of each of
// thousands of files and folders. Elsewhere than on Linux, the whole system is synced.
bool sync_file_system(const std::filesystem::path& folder);

// Bytes the user may still write in `folder`; nothing when the file system cannot tell.
std::optional<std::int64_t> free_bytes(const std::filesystem::path& folder);
