// Reading and writing one key: defaults, new files and sections, what a write keeps.
#include "profile_fixture.h"

namespace {
TEST_F(ProfileTest, MissingFileSectionOrKeyReadsAsTheDefault) {
    EXPECT_EQ(profile_read(ini_, "a", "k", "default"), "default");
    EXPECT_EQ(profile_read(ini_, "a", "k"), "");
    write_file("[a]\nk=1\nempty=\n");
    EXPECT_EQ(profile_read(ini_, "b", "k", "default"), "default");
    EXPECT_EQ(profile_read(ini_, "a", "other", "default"), "default");
    EXPECT_EQ(profile_read(ini_, "a", "k", "default"), "1");
    EXPECT_EQ(profile_read(ini_, "a", "empty", "default"), "");
}

TEST_F(ProfileTest, WriteCreatesTheFileAndTheSection) {
    ASSERT_TRUE(profile_write(ini_, "update", "name", "sitecrawler"));
    ASSERT_TRUE(profile_write(ini_, "update", "path", "http://127.0.0.1:8080/update.zip"));
    EXPECT_EQ(file(), "[update]\nname=sitecrawler\npath=http://127.0.0.1:8080/update.zip\n");
    EXPECT_EQ(profile_read(ini_, "update", "path"), "http://127.0.0.1:8080/update.zip");
}

TEST_F(ProfileTest, WriteKeepsCommentsBlankLinesOtherKeysAndTheirOrder) {
    write_file("; settings of both programs\n"
               "[settings]\n"
               "search_results_page = http://127.0.0.1/s?wd=\n"
               "; pacing\n"
               "index_wait_ms=1000-2000\n"
               "\n"
               "[update]\n"
               "name=old\n"
               "path=p\n");
    ASSERT_TRUE(profile_write(ini_, "update", "name", "sitecrawler"));
    ASSERT_TRUE(profile_write(ini_, "settings", "piece_wait_ms", "0-0"));
    ASSERT_TRUE(profile_write(ini_, "more", "k", "v"));
    EXPECT_EQ(file(), "; settings of both programs\n"
                      "[settings]\n"
                      "search_results_page = http://127.0.0.1/s?wd=\n"
                      "; pacing\n"
                      "index_wait_ms=1000-2000\n"
                      "piece_wait_ms=0-0\n"
                      "\n"
                      "[update]\n"
                      "name=sitecrawler\n"
                      "path=p\n"
                      "\n"
                      "[more]\n"
                      "k=v\n");
    EXPECT_EQ(profile_read(ini_, "settings", "search_results_page"), "http://127.0.0.1/s?wd=");
}

TEST_F(ProfileTest, NamesCompareWithoutCaseOfAsciiLetters) {
    write_file("[Update]\nName=a\n");
    EXPECT_EQ(profile_read(ini_, "UPDATE", "name"), "a");
    ASSERT_TRUE(profile_write(ini_, "update", "NAME", "b"));
    EXPECT_EQ(file(), "[Update]\nName=b\n");
}

TEST_F(ProfileTest, ChineseSectionsKeysAndValuesAreGbkAtTheCallAndUtf8OnDisk) {
    ASSERT_TRUE(profile_write(ini_, "选择框"_gbk, "选择框_查页面收录"_gbk, "真"_gbk));
    ASSERT_TRUE(profile_write(ini_, "编辑框"_gbk, "编辑框_待采集URL"_gbk, "例子.cn"_gbk));
    EXPECT_EQ(file(), "[选择框]\n选择框_查页面收录=真\n\n[编辑框]\n编辑框_待采集URL=例子.cn\n");
    EXPECT_EQ(profile_read(ini_, "选择框"_gbk, "选择框_查页面收录"_gbk), "真"_gbk);
    EXPECT_EQ(profile_read(ini_, "编辑框"_gbk, "编辑框_待采集url"_gbk), "例子.cn"_gbk);
    EXPECT_EQ(profile_read(ini_, "选择框"_gbk, "选择框_查页面状态"_gbk, "假"_gbk), "假"_gbk);
}

TEST_F(ProfileTest, ValuesLoseSurroundingBlanksAndOnePairOfQuotes) {
    write_file("[a]\n  k1  =  v  w  \nk2=\"quoted \"\nk3='x'\nk4=\"x'\nk5=a=b\n");
    EXPECT_EQ(profile_read(ini_, "a", "k1"), "v  w");
    EXPECT_EQ(profile_read(ini_, "a", "k2"), "quoted ");
    EXPECT_EQ(profile_read(ini_, "a", "k3"), "x");
    EXPECT_EQ(profile_read(ini_, "a", "k4"), "\"x'");
    EXPECT_EQ(profile_read(ini_, "a", "k5"), "a=b");
}

TEST_F(ProfileTest, FirstOfTwoEqualSectionsOrKeysCounts) {
    write_file("[a]\nk=1\nk=2\n[A]\nk=3\n");
    EXPECT_EQ(profile_read(ini_, "a", "k"), "1");
    ASSERT_TRUE(profile_write(ini_, "a", "k", "9"));
    EXPECT_EQ(file(), "[a]\nk=9\nk=2\n[A]\nk=3\n");
}
} // namespace
