/*
 * Checks that replacing a file's contents either succeeds completely or leaves the old state
 * behind. The new text is written to a temporary file beside the target and then renamed over it,
 * so a failure can come at the write or at the rename. Both are provoked under several sets of
 * options, and afterwards the folder is listed to show that no temporary file remains. A last test
 * covers the limit on reading a file back.
 */
#include "common/platform/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/full_disk.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {
namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    // Lists the bare names in the test's folder. A directory is read in no particular order, so
    // they are sorted to allow comparison with a fixed list.
    std::vector<fs::path> names() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder_.path()))
            found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }

    TempFolder folder_;
};

// One way of writing the temporary file; name becomes the suffix of the test's name, so it may
// hold only letters, digits and underscores.
struct OptionsCase {
    const char* name;
    ReplaceOptions options;
};

class AtomicFileOptions : public AtomicFileTest,
                          public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(AtomicFileOptions, AWriteThatFailsMidwayLeavesTheOldFileWholeAndNothingBeside) {
    const fs::path target = folder_ / "target";
    write_whole_file(target, "old content");
    ReplaceStep step;
    {
        // 100000 bytes do not fit into the 4096 allowed, so the write breaks off partway. The
        // limit ends with this block, before the file is read back.
        FullDisk full(4096);
        step = replace_file_contents(target, std::string(100000, 'n'), GetParam().options);
    }
    EXPECT_EQ(step, ReplaceStep::cannot_write);
    EXPECT_EQ(read_whole_file(target), "old content");
    // The target alone is left, so the half-written temporary file was removed.
    EXPECT_EQ(names(), std::vector<fs::path>{"target"});
}

TEST_P(AtomicFileOptions, ARenameThatFailsLeavesNothingBeside) {
    const fs::path target = folder_ / "target";
    fs::create_directories(target / "inside"); // a folder that is not empty cannot be renamed over
    EXPECT_EQ(replace_file_contents(target, "new", GetParam().options),
              ReplaceStep::cannot_replace);
    // The folder in the target's place survives with its contents; the failed rename must not have
    // cleared the way by deleting it.
    EXPECT_TRUE(fs::is_directory(target / "inside"));
    EXPECT_EQ(names(), std::vector<fs::path>{"target"});
}

INSTANTIATE_TEST_SUITE_P(
    Writers, AtomicFileOptions,
    ::testing::Values(OptionsCase{"fresh_names", {}},
                      OptionsCase{"target_mode_kept", {.mode = 0644, .keep_target_mode = true}},
                      OptionsCase{"fixed_name", {.mode = 0644, .fixed_temporary_name = true}}),
    [](const auto& info) { return std::string(info.param.name); });

// A kill before the rename leaves "target.new"; a link planted there is removed, never followed.
TEST_F(AtomicFileTest, AFixedTemporaryNameIsTakenOverWithoutFollowingALink) {
    const fs::path target = folder_ / "target";
    write_whole_file(folder_ / "victim", "keep");
    // The link sits at the very name the writer will use. Opening it as it is would write "new"
    // into victim, which the check on "keep" would reveal.
    fs::create_symlink(folder_ / "victim", folder_ / "target.new");
    EXPECT_EQ(replace_file_contents(target, "new", {.fixed_temporary_name = true}),
              ReplaceStep::done);
    EXPECT_EQ(read_whole_file(target), "new");
    EXPECT_EQ(read_whole_file(folder_ / "victim"), "keep");
    EXPECT_EQ(names(), (std::vector<fs::path>{"target", "victim"}));
}

TEST_F(AtomicFileTest, ReadToEndGivesNothingBeyondItsLimit) {
    const fs::path file = folder_ / "file";
    write_whole_file(file, "12345");
    // The file holds 5 bytes. A limit of 5 still returns them all, while 4 and 0 give no text at
    // all, not a shortened one.
    for (const std::size_t limit : {5u, 4u, 0u}) {
        const auto text = open_for_reading(file).read_to_end(limit);
        EXPECT_EQ(text, limit >= 5 ? std::optional<std::string>("12345") : std::nullopt) << limit;
    }
}
} // namespace
