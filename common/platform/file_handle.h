#pragma once
// An open file, closed on destruction, and the ways of opening one that never write or read
// through a symbolic link planted at the name.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/platform/file_status.h"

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
    bool write_all(std::string_view data) const { return write_all(data.data(), data.size()); }
    // Everything from the current position to the end; nothing on a read error or when there is
    // more than `limit` bytes.
    std::optional<std::string> read_to_end(std::size_t limit) const;
    std::optional<FileStatus> status() const;
    // The file's data on the disk (fsync).
    bool sync() const;
    // Closes now; false when the close reports a failed write.
    bool close();

private:
    int fd_ = -1;
};

enum class WriteMode { from_start, appending };

// Creates a file where nothing is (a link at the name counts as something), for writing, with
// `mode` less the process's umask.
FileHandle create_new_file(const std::filesystem::path& path, unsigned mode,
                           WriteMode write = WriteMode::from_start);
// Opens an existing file for appending; fails on a symbolic link at the name.
FileHandle open_for_appending(const std::filesystem::path& path);
// Opens a file for reading; fails on a symbolic link at the name and does not wait for a writer
// when the name is a FIFO.
FileHandle open_for_reading(const std::filesystem::path& path);
