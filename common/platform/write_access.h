#pragma once
// Whether this process may write somewhere, asked of the system by trying, since the permission
// bits alone do not tell (the superuser, read-only mounts, immutable files).
#include <filesystem>

// A file can be created in `folder`: one is made and removed again.
bool folder_takes_new_files(const std::filesystem::path& folder);

// `file` opens for writing, neither cut nor changed. Only a regular file is opened: a pipe or a
// device (/dev/stdout) could block or act on the open, so for those the permission bits answer.
bool file_takes_writes(const std::filesystem::path& file);
