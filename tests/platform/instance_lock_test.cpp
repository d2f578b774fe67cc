#include "common/platform/instance_lock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "common/text/charset.h"
#include "tests/servers/lock_holder.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unwritable_file.h"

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

TEST(InstanceLock, OnlyALockHeldElsewhereSaysAProgramRunsThere) {
    TempFolder folder;
    LockHolder holder(folder.path());
    ASSERT_TRUE(holder.holds());
    const InstanceLock lock(folder.path());
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(lock.refusal(), instance_running_message());
    EXPECT_EQ(gbk_to_utf8(instance_running_message()),
              "sitecrawler或update已经在这个文件夹运行，请先关闭它！！！");
    holder.kill();
    InstanceLock taken(folder.path());
    EXPECT_TRUE(taken.held());
    EXPECT_EQ(taken.refusal(), "");
}

// What no waiting mends names the lock file and the cause; a link is never followed.
TEST(InstanceLock, ALockFileThatCannotBeOpenedIsNamedWithTheCause) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const char* cause;
        void (*plant)(const fs::path& folder, std::optional<UnwritableFile>& unwritable);
    };
    const Case cases[] = {
        {"folder at the name", "这是一个文件夹",
         [](const fs::path& folder, std::optional<UnwritableFile>&) {
             fs::create_directory(instance_lock_file(folder));
         }},
        {"link at the name", "这是一个符号链接，为安全起见不跟随它",
         [](const fs::path& folder, std::optional<UnwritableFile>&) {
             fs::create_symlink(folder / "elsewhere", instance_lock_file(folder));
         }},
        {"lock of another user", "没有权限",
         [](const fs::path& folder, std::optional<UnwritableFile>& unwritable) {
             write_whole_file(instance_lock_file(folder), "");
             unwritable.emplace(instance_lock_file(folder));
         }},
        {"folder that cannot be written", "没有权限",
         [](const fs::path& folder, std::optional<UnwritableFile>& unwritable) {
             unwritable.emplace(folder);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::optional<UnwritableFile> unwritable;
        c.plant(folder.path(), unwritable);
        if (unwritable && !unwritable->made())
            continue; // no way to make it unwritable here
        const InstanceLock lock(folder.path());
        EXPECT_FALSE(lock.held());
        EXPECT_EQ(gbk_to_utf8(lock.refusal()), "无法打开锁文件：" +
                                                   instance_lock_file(folder.path()).string() +
                                                   "（" + c.cause + "）");
        EXPECT_FALSE(fs::exists(folder / "elsewhere"));
    }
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
