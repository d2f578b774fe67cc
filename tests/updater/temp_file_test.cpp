#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sys/stat.h>

#include "tests/updater/updater_fixtures.h"
#include "updater/temp_file.h"

using namespace updater;

namespace {
TEST(UpdateTempFile, NameIsTildesHexDigitsOfTheAddressAndTmp) {
    const auto name = temp_file_name_for("/somewhere", "http://example.com/new.zip");
    EXPECT_EQ(name.parent_path(), "/somewhere");
    const std::string file = name.filename().string();
    EXPECT_TRUE(std::regex_match(file, std::regex("~~[0-9A-F]{16}\\.tmp"))) << file;
    // One name per address, the same in every run: a later start finds the partial file.
    EXPECT_EQ(temp_file_name_for("/somewhere", "http://example.com/new.zip"), name);
    EXPECT_NE(temp_file_name_for("/somewhere", "http://example.com/new2.zip"), name);
}

TEST(UpdateTempFile, FolderComesFromTmpThenTmpdirThenSlashTmp) {
    const char* old_tmp = std::getenv("tmp");
    const char* old_tmpdir = std::getenv("TMPDIR");
    const std::string saved_tmp = old_tmp ? old_tmp : "";
    const std::string saved_tmpdir = old_tmpdir ? old_tmpdir : "";
    setenv("tmp", "/from-tmp", 1);
    setenv("TMPDIR", "/from-tmpdir", 1);
    EXPECT_EQ(temp_folder(), "/from-tmp");
    unsetenv("tmp");
    EXPECT_EQ(temp_folder(), "/from-tmpdir");
    unsetenv("TMPDIR");
    EXPECT_EQ(temp_folder(), "/tmp");
    if (old_tmp)
        setenv("tmp", saved_tmp.c_str(), 1);
    if (old_tmpdir)
        setenv("TMPDIR", saved_tmpdir.c_str(), 1);
}

TEST(UpdateTempFile, CreatedExclusivelyOwnerOnly) {
    TempFolder folder;
    const auto file = folder / "~~1234ABCD.tmp";
    {
        FileHandle created = create_temp_file(file);
        ASSERT_TRUE(created.valid());
        ASSERT_TRUE(created.write_all("abc", 3));
    }
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(create_temp_file(file).valid()); // an existing file is never taken over
    EXPECT_EQ(temp_file_size(file), 3);
}

TEST(UpdateTempFile, LinksAtTheNameAreNeverWrittenThrough) {
    TempFolder folder;
    const auto victim = folder / "victim";
    write_whole_file(victim, "keep");
    const auto link = folder / "~~1234ABCD.tmp";
    std::filesystem::create_symlink(victim, link);
    EXPECT_FALSE(create_temp_file(link).valid());
    EXPECT_FALSE(reopen_temp_file(link).valid());
    EXPECT_FALSE(temp_file_size(link).has_value());
    EXPECT_EQ(read_whole_file(victim), "keep");
}

TEST(UpdateTempFile, AFileWithASecondHardLinkIsNotReopened) {
    TempFolder folder;
    const auto victim = folder / "victim";
    write_whole_file(victim, "keep");
    const auto file = folder / "~~1234ABCD.tmp";
    std::filesystem::create_hard_link(victim, file);
    EXPECT_FALSE(reopen_temp_file(file).valid());
    EXPECT_EQ(read_whole_file(victim), "keep");
}

TEST(UpdateTempFile, ReopenAppends) {
    TempFolder folder;
    const auto file = folder / "~~1234ABCD.tmp";
    write_whole_file(file, "abc");
    {
        FileHandle again = reopen_temp_file(file);
        ASSERT_TRUE(again.valid());
        ASSERT_TRUE(again.write_all("def", 3));
    }
    EXPECT_EQ(read_whole_file(file), "abcdef");
}
} // namespace
