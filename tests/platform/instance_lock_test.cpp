#include "common/platform/instance_lock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "tests/servers/lock_holder.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

TEST(InstanceLock, ASecondLockOfTheFolderIsRefusedUntilTheFirstEnds) {
    TempFolder folder;
    std::optional<InstanceLock> first(std::in_place, folder.path());
    ASSERT_TRUE(first->held());
    EXPECT_FALSE(InstanceLock(folder.path()).held());
    TempFolder other;
    EXPECT_TRUE(InstanceLock(other.path()).held());
    first.reset();
    EXPECT_TRUE(InstanceLock(folder.path()).held());
}

TEST(InstanceLock, ReleaseEndsTheLockAtOnceAndTakeTakesItBackWhenFree) {
    TempFolder folder;
    InstanceLock lock(folder.path());
    lock.release();
    EXPECT_FALSE(lock.held());
    {
        InstanceLock other(folder.path());
        EXPECT_TRUE(other.held());
        EXPECT_FALSE(lock.take());
    }
    EXPECT_TRUE(lock.take());
    EXPECT_TRUE(lock.take()); // held already
    EXPECT_FALSE(InstanceLock(folder.path()).held());
}

TEST(InstanceLock, AKilledHolderLeavesTheFolderFree) {
    TempFolder folder;
    LockHolder holder(folder.path());
    ASSERT_TRUE(holder.holds());
    EXPECT_FALSE(InstanceLock(folder.path()).held());
    holder.kill();
    EXPECT_TRUE(InstanceLock(folder.path()).held());
}

// A program started while the lock is held (the browser, update) must not keep it.
TEST(InstanceLock, AStartedProgramDoesNotInheritTheLock) {
    TempFolder folder;
    std::optional<InstanceLock> lock(std::in_place, folder.path());
    char sleep_program[] = "/bin/sleep";
    char seconds[] = "60";
    char* argv[] = {sleep_program, seconds, nullptr};
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, sleep_program, nullptr, nullptr, argv, environ), 0);
    lock.reset();
    EXPECT_TRUE(InstanceLock(folder.path()).held());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

} // namespace
