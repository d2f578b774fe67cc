// Write access asked by trying: what may be written, what not, and that the try leaves nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "common/platform/write_access.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unwritable_file.h"

namespace fs = std::filesystem;

namespace {

TEST(WriteAccess, AFolderTakesFilesWhenOneCanBeMadeThere) {
    TempFolder folder;
    EXPECT_TRUE(folder_takes_new_files(folder.path()));
    EXPECT_EQ(folder.entries(), 0u); // the file made to try is gone again
    EXPECT_FALSE(folder_takes_new_files(folder / "missing"));
    fs::create_directory(folder / "locked");
    UnwritableFile locked(folder / "locked");
    if (!locked.made())
        GTEST_SKIP() << "no way to make a folder unwritable here";
    EXPECT_FALSE(folder_takes_new_files(folder / "locked"));
}

TEST(WriteAccess, AFileTakesWritesWithoutBeingChanged) {
    TempFolder folder;
    write_whole_file(folder / "kept.csv", "kept");
    EXPECT_TRUE(file_takes_writes(folder / "kept.csv"));
    EXPECT_EQ(read_whole_file(folder / "kept.csv"), "kept");
    // A pipe without a reader is not opened (that would fail or block): its bits answer.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    EXPECT_TRUE(file_takes_writes(folder / "pipe"));
    UnwritableFile old(folder / "kept.csv");
    if (!old.made())
        GTEST_SKIP() << "no way to make a file unwritable here";
    EXPECT_FALSE(file_takes_writes(folder / "kept.csv"));
}

} // namespace
