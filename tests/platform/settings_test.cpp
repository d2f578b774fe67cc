// Typed reads of declared keys: what a missing or malformed value reads as.
#include "common/platform/settings.h"

#include "profile_fixture.h"

namespace {
constexpr TextSetting plain{{"s", "k"}, "fallback"};
constexpr TextSetting trimmed{{"s", "k"}, "fallback", true};
constexpr WaitSetting wait{{"s", "k"}, {1000, 2000}};
constexpr CountSetting count{{"s", "k"}, 300};
constexpr FlagSetting flag{{"s", "k"}, true};

struct ReadCase {
    const char* file;
    const char* text;    // plain
    const char* trimmed; // trimmed
    int count;
    int wait_low;
    bool flag = true;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << '"' << c.file << '"';
}

class SettingsReadTest : public ProfileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsReadTest, ReadsOrFallsBack) {
    write_file(GetParam().file);
    EXPECT_EQ(read_setting(ini_, plain), GetParam().text);
    EXPECT_EQ(read_setting(ini_, trimmed), GetParam().trimmed);
    EXPECT_EQ(read_setting(ini_, count), GetParam().count);
    EXPECT_EQ(read_setting(ini_, wait).low, GetParam().wait_low);
    EXPECT_EQ(read_setting(ini_, flag), GetParam().flag);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsReadTest,
    ::testing::Values(ReadCase{"", "fallback", "fallback", 300, 1000},
                      ReadCase{"[s]\nk=\n", "fallback", "fallback", 300, 1000},
                      ReadCase{"[s]\nk=12\n", "12", "12", 12, 12},
                      ReadCase{"[s]\nk=5-9\n", "5-9", "5-9", 300, 5},
                      ReadCase{"[s]\nk=0\n", "0", "0", 300, 0, false},
                      ReadCase{"[s]\nk=1\n", "1", "1", 1, 1},
                      ReadCase{"[s]\nk=\" 0 \"\n", " 0 ", "0", 300, 0, false},
                      ReadCase{"[s]\nk=1234567\n", "1234567", "1234567", 300, 1234567},
                      ReadCase{"[s]\nk=999999\n", "999999", "999999", 999999, 999999},
                      ReadCase{"[s]\nk=-3\n", "-3", "-3", 300, 1000},
                      ReadCase{"[s]\nk=\"  \"\n", "  ", "fallback", 300, 1000},
                      ReadCase{"[s]\nk=\" a \"\n", " a ", "a", 300, 1000}));

TEST_F(ProfileTest, WriteSettingWritesTheDeclaredKey) {
    ASSERT_TRUE(write_setting(ini_, count.name, "7"));
    EXPECT_EQ(read_setting(ini_, count), 7);
    EXPECT_EQ(file(), "[s]\nk=7\n");
}

TEST(SettingDescriptionTest, StatesTheDefaultAsSetIniWritesIt) {
    EXPECT_EQ(describe(plain).default_text, "fallback");
    EXPECT_EQ(describe(wait).default_text, "1000-2000");
    EXPECT_EQ(describe(count).default_text, "300");
    EXPECT_EQ(describe(flag).default_text, "1");
    EXPECT_EQ(describe(count).section, "s");
    EXPECT_EQ(describe(count).key, "k");
}

TEST_F(ProfileTest, ControlValuesUseTheControlsName) {
    ASSERT_TRUE(write_control_value(ini_, "编辑框"_gbk, "编辑框_文章字数至少"_gbk, "300"));
    EXPECT_EQ(read_control_value(ini_, "编辑框"_gbk, "编辑框_文章字数至少"_gbk), "300");
    EXPECT_EQ(read_control_value(ini_, "编辑框"_gbk, "编辑框_待采集URL"_gbk), "");
}
} // namespace
