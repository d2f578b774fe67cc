// What the file itself may hold: line ends, a byte-order mark, hostile contents; and what a
// write refuses and how it replaces the file.
#include <sys/stat.h>

#include <fstream>

#include "profile_fixture.h"

namespace {
TEST_F(ProfileTest, CrLfFileWithByteOrderMarkIsReadAndKeepsItsForm) {
    write_file("\xEF\xBB\xBF[选择框]\r\n选择框_开启进度显示=真\r\n\r\n[编辑框]\r\n编辑框_"
               "文章字数至少=300\r\n");
    EXPECT_EQ(profile_read(ini_, "选择框"_gbk, "选择框_开启进度显示"_gbk), "真"_gbk);
    EXPECT_EQ(profile_read(ini_, "编辑框"_gbk, "编辑框_文章字数至少"_gbk), "300");
    ASSERT_TRUE(profile_write(ini_, "选择框"_gbk, "选择框_判断原创度"_gbk, "假"_gbk));
    EXPECT_EQ(file(),
              "\xEF\xBB\xBF[选择框]\r\n选择框_开启进度显示=真\r\n选择框_判断原创度=假\r\n\r\n"
              "[编辑框]\r\n编辑框_文章字数至少=300\r\n");
}

TEST_F(ProfileTest, ALineBreakCannotInjectAKeyOrSection) {
    write_file("[a]\nk=1\n");
    const struct {
        Text section, key, value;
    } refused[] = {
        {"a", "k", "2\r\n[update]\r\npath=http://elsewhere/"},
        {"a", "k", "2\nother=3"},
        {"a", "k\nx", "2"},
        {"a]\n[b", "k", "2"},
        {"a", "x=y", "2"},
        {"a", "", "2"},
        {"", "k", "2"},
        {"a", ";k", "2"},
        {"a", "[b]", "2"},
    };
    for (const auto& write : refused)
        EXPECT_FALSE(profile_write(ini_, write.section, write.key, write.value)) << write.key;
    EXPECT_EQ(file(), "[a]\nk=1\n");
}

TEST_F(ProfileTest, HostileContentsAreReadWithoutHarm) {
    std::string bytes = "[a]\nk=";
    bytes += std::string(100000, 'x');
    bytes += "\n";
    bytes += std::string("\0\xFF\xFE=\x80[\0]\n", 9);
    bytes += std::string("nul=before\0after\n", 17);
    bytes += "[b\nkey without equals\nbad=\xC3\x28\n=\n";
    write_file(bytes);
    EXPECT_EQ(profile_read(ini_, "a", "k").size(), 100000u);
    EXPECT_EQ(profile_read(ini_, "a", "nul"), "before");
    EXPECT_EQ(profile_read(ini_, "b", "bad"), "?(");
    EXPECT_EQ(profile_read(ini_, "b", "key without equals", "d"), "d");
    ASSERT_TRUE(profile_write(ini_, "b", "k", "v"));
    EXPECT_EQ(profile_read(ini_, "b", "k"), "v");
    EXPECT_EQ(profile_read(ini_, "a", "nul"), "before");
}

TEST_F(ProfileTest, OversizedFileIsLeftAlone) {
    const std::string bytes = "[a]\nk=1\n" + std::string(2 * 1024 * 1024, ';');
    write_file(bytes);
    EXPECT_EQ(profile_read(ini_, "a", "k", "d"), "d");
    EXPECT_FALSE(profile_write(ini_, "a", "k", "2"));
    EXPECT_EQ(file().size(), bytes.size());
}

TEST_F(ProfileTest, WriteReplacesTheFileWholeAndKeepsItsPermissions) {
    write_file("[a]\nk=1\n");
    ASSERT_EQ(chmod(ini_.c_str(), 0640), 0);
    ASSERT_TRUE(profile_write(ini_, "a", "k", "2"));
    struct stat status {};
    ASSERT_EQ(stat(ini_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
        entries += entry.path() != ini_ ? 100 : 1;
    EXPECT_EQ(entries, 1) << "no temporary file is left beside set.ini";
}

TEST_F(ProfileTest, WriteIntoAMissingFolderFails) {
    ini_ = folder_ / "missing" / "set.ini";
    EXPECT_FALSE(profile_write(ini_, "a", "k", "v"));
    EXPECT_FALSE(std::filesystem::exists(ini_));
}

TEST_F(ProfileTest, WriteThroughASymbolicLinkChangesTheFileItNames) {
    const auto real = folder_ / "real.ini";
    std::ofstream(real) << "[a]\nk=1\n";
    std::filesystem::create_symlink(real, ini_);
    ASSERT_TRUE(profile_write(ini_, "a", "k", "2"));
    EXPECT_TRUE(std::filesystem::is_symlink(ini_));
    EXPECT_EQ(profile_read(real, "a", "k"), "2");
}
} // namespace
