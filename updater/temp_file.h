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

std::filesystem::path temp_folder();

// The name of the temporary file for downloads of `url` in `folder`.
std::filesystem::path temp_file_name_for(const std::filesystem::path& folder,
                                         const std::string& url);

// Size of the regular file at `path` (links not followed); nothing when there is none.
std::optional<std::int64_t> temp_file_size(const std::filesystem::path& path);

// An open file descriptor, closed on destruction.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    // Writes all bytes; false on any failure.
    bool write_all(const char* data, std::size_t size) const;

private:
    int fd_ = -1;
};

// Creates the file (fails when anything exists at that name) for appending, mode 0600.
FileHandle create_temp_file(const std::filesystem::path& path);
// Opens an existing regular file for appending; fails on a symbolic link, a non-regular file, a
// file of another user or one with a second hard link.
FileHandle reopen_temp_file(const std::filesystem::path& path);
