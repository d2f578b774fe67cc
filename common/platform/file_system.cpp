/*
 * Syncs and measures file systems by way of a folder in them. The syncs open the folder as a
 * FileHandle, which closes itself on return, and report failure when it cannot be opened.
 */
#include "common/platform/file_system.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "common/platform/file_handle.h"

namespace {
FileHandle open_folder(const std::filesystem::path& folder) {
    return FileHandle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}
} // namespace

bool sync_folder(const std::filesystem::path& folder) {
    const FileHandle directory = open_folder(folder);
    return directory.valid() && directory.sync();
}

bool sync_file_system(const std::filesystem::path& folder) {
#ifdef __linux__
    const FileHandle directory = open_folder(folder);
    return directory.valid() && ::syncfs(directory.get()) == 0;
#else
    (void)folder;
    ::sync();
    return true;
#endif
}

std::optional<std::int64_t> free_bytes(const std::filesystem::path& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0)
        return std::nullopt;
    // Blocks available to ordinary users, counted in fragments: 1000 of 4096 bytes give 4096000.
    // The product is unsigned, so it is capped before the signed conversion.
    const unsigned long long bytes = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
    return static_cast<std::int64_t>(std::min<unsigned long long>(bytes, INT64_MAX));
}
