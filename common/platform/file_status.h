#pragma once
// What the file system says of a file, in plain numbers so that no caller needs the system's
// headers.
#include <cstdint>
#include <filesystem>
#include <optional>

// Which file a name stands for and who may use it: a file that was replaced (another device or
// inode) or had its permissions or owner changed compares unequal.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t mode = 0; // type and permission bits
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct FileStatus {
    FileIdentity identity;
    bool regular = false;
    std::int64_t size = 0;
    std::uint64_t links = 0; // names of the file (hard links)
    // The permission bits (07777) alone.
    std::uint32_t permissions() const { return identity.mode & 07777; }
    bool owned_by_current_user() const;
};

// The status of the file `path` names, following a symbolic link; nothing when there is none.
std::optional<FileStatus> status_of(const std::filesystem::path& path);
// The same without following a link at `path` itself (a link is not regular).
std::optional<FileStatus> link_status_of(const std::filesystem::path& path);
// The status of an open file descriptor (FileHandle::status() is the way to ask).
std::optional<FileStatus> status_of_descriptor(int fd);
