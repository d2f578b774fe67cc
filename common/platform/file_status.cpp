/*
 * Asks the system about a file by path, by link or by descriptor, and turns each answer into a
 * FileStatus through one shared conversion, so identities obtained in different ways can be
 * compared.
 */
#include "common/platform/file_status.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {
FileStatus status_from_native(const struct stat& native) {
    FileStatus status;
    // The native field types differ between systems; the casts bring them to the fixed widths of
    // FileIdentity.
    status.identity = {
        static_cast<std::uint64_t>(native.st_dev), static_cast<std::uint64_t>(native.st_ino),
        static_cast<std::uint32_t>(native.st_mode), static_cast<std::uint32_t>(native.st_uid),
        static_cast<std::uint32_t>(native.st_gid)};
    status.regular = S_ISREG(native.st_mode);
    status.size = static_cast<std::int64_t>(native.st_size);
    status.links = static_cast<std::uint64_t>(native.st_nlink);
    return status;
}
} // namespace

bool FileStatus::owned_by_current_user() const {
    // The effective user is compared, the one that file access is normally checked against.
    return identity.owner == static_cast<std::uint32_t>(::geteuid());
}

std::optional<FileStatus> status_of(const std::filesystem::path& path) {
    struct stat native {};
    // Any failure gives nothing, including a folder on the way that may not be searched, not just
    // a missing file.
    if (::stat(path.c_str(), &native) != 0)
        return std::nullopt;
    return status_from_native(native);
}

std::optional<FileStatus> link_status_of(const std::filesystem::path& path) {
    struct stat native {};
    if (::lstat(path.c_str(), &native) != 0)
        return std::nullopt;
    return status_from_native(native);
}

std::optional<FileStatus> status_of_descriptor(int fd) {
    struct stat native {};
    if (::fstat(fd, &native) != 0)
        return std::nullopt;
    return status_from_native(native);
}
