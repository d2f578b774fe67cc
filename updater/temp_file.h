#pragma once
// The temporary file of a download: named in the folder from `tmp` (else TMPDIR, else /tmp) as
// "~~" + 16 hexadecimal digits of a hash of the download address + ".tmp", so that every start
// finds what an earlier one left and one address never has two partial files. It is created
// exclusively with owner-only permissions and reopened without following links, so that nothing
// planted at that name is ever written through.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/platform/file_handle.h"

namespace updater {

std::filesystem::path temp_folder();

// The name of the temporary file for downloads of `url` in `folder`.
std::filesystem::path temp_file_name_for(const std::filesystem::path& folder,
                                         const std::string& url);

// Size of the regular file at `path` (links not followed); nothing when there is none.
std::optional<std::int64_t> temp_file_size(const std::filesystem::path& path);

// Creates the file (fails when anything exists at that name) for appending, mode 0600.
FileHandle create_temp_file(const std::filesystem::path& path);
// Opens an existing regular file for appending; fails on a symbolic link, a non-regular file, a
// file of another user or one with a second hard link.
FileHandle reopen_temp_file(const std::filesystem::path& path);

} // namespace updater
