/*
 * Wraps a descriptor with a single owner, and makes such handles with open flags that refuse
 * links. Ownership leaves a handle through release(), on which moving and closing both build, so a
 * descriptor is closed by one handle at most. Reads and writes loop over partial transfers and
 * interrupted calls.
 */
#include "common/platform/file_handle.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Without this test a self-move would close the very descriptor it is meant to keep.
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

FileHandle::~FileHandle() {
    close();
}

int FileHandle::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool FileHandle::write_all(const char* data, std::size_t size) const {
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as failure, since retrying could loop forever.
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::optional<std::string> FileHandle::read_to_end(std::size_t limit) const {
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return text;
        // The text never exceeds `limit`, so the subtraction cannot wrap. With a limit of 10 and 8
        // bytes held, a read of 3 is refused.
        if (static_cast<std::size_t>(got) > limit - text.size())
            return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

std::optional<FileStatus> FileHandle::status() const {
    return status_of_descriptor(fd_);
}

bool FileHandle::sync() const {
    return ::fsync(fd_) == 0;
}

bool FileHandle::close() {
    // release() empties the handle before the system call, so a second close does nothing and
    // reports success, even after a failed first one.
    return fd_ < 0 || ::close(release()) == 0;
}

FileHandle create_new_file(const std::filesystem::path& path, unsigned mode, WriteMode write) {
    const int append = write == WriteMode::appending ? O_APPEND : 0;
    return FileHandle(::open(path.c_str(),
                             O_WRONLY | append | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             static_cast<mode_t>(mode)));
}

FileHandle open_for_appending(const std::filesystem::path& path) {
    return FileHandle(::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
}

FileHandle open_for_reading(const std::filesystem::path& path) {
    return FileHandle(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}
