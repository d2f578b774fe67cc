/*
 * Takes away the write permission bits and, for root, also sets the inode's immutable flag through
 * ioctl. The destructor undoes this in reverse order.
 */
#include "tests/support/unwritable_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
bool set_immutable(const std::filesystem::path& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The present flags are read first so that setting or clearing one bit keeps the file's other
    // attributes.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}
} // namespace

UnwritableFile::UnwritableFile(std::filesystem::path path) : path_(std::move(path)) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::permissions(path_,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, error);
    if (error)
        return;
    immutable_ = ::geteuid() == 0 && set_immutable(path_, true);
    // For an ordinary user the missing permission bits are enough; for root only the immutable
    // flag counts.
    made_ = ::geteuid() != 0 || immutable_;
}

UnwritableFile::~UnwritableFile() {
    namespace fs = std::filesystem;
    // The flag has to go first, because the mode of an immutable file cannot be changed.
    if (immutable_)
        set_immutable(path_, false);
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add, ignored);
}
