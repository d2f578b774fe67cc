// Other programs reading data.mdb while the store has it open (a database browser, a second
// look at a running crawl) must find it in use.
#include <fcntl.h>
#include <sys/wait.h>

#include "store_fixture.h"

using namespace sitecrawler;

namespace {
// SQLite's lock byte on "-shm" that says whether any process has the file open: a process that
// finds it unlocked takes itself for the first user and empties the file that others have mapped.
constexpr off_t shm_in_use_byte = 128;

// Whether another process finds a lock on the byte (a forked child asks: a process never sees
// its own locks).
bool other_process_sees_lock(const std::filesystem::path& file, off_t byte) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = byte;
        probe.l_len = 1;
        const bool locked = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        ::_exit(locked ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST_F(StoreTest, OpenConnectionKeepsTheSharedIndexInUseForOtherProcesses) {
    store().queue().add_if_new("http://a.cn/", 0);
    store().queue().add_if_new("http://a.cn/", 0); // pending already
    ASSERT_EQ(store().queue().count_pending(), 1);
    std::filesystem::path shm = db_;
    shm += "-shm";
    EXPECT_TRUE(other_process_sees_lock(shm, shm_in_use_byte));
}
} // namespace
