/*
 * Pins the conversions between UTF-8 and GBK and the general convert_charset, above all for bytes
 * that do not convert. Towards GBK or ISO-8859-1 a bad piece becomes '?'; towards UTF-8 it becomes
 * U+FFFD, the bytes EF BF BD. An unknown charset name gives an empty result.
 */
#include "common/text/charset.h"
#include "common/text/charset_convert.h"

#include <gtest/gtest.h>

namespace {

// "中文网页" in GBK.
const Text chinese_gbk = "\xD6\xD0\xCE\xC4\xCD\xF8\xD2\xB3";

TEST(Utf8ToGbk, GivesTheSameCharactersInGbk) {
    EXPECT_EQ(utf8_to_gbk("中文网页"), chinese_gbk);
    EXPECT_EQ(utf8_to_gbk("<p>中文网页</p> plain ascii text"),
              "<p>" + chinese_gbk + "</p> plain ascii text");
    EXPECT_EQ(utf8_to_gbk(""), "");
}

TEST(Utf8ToGbk, MarksWhatGbkLacksAndKeepsTheRest) {
    struct Case {
        const char* utf8;
        const char* gbk;
    };
    // A cut-off sequence counts as one bad piece, so E4 B8 gives a single '?', while each byte of
    // the overlong C0 AF is bad by itself and gives two.
    const Case cases[] = {
        {"a\xF0\x9F\x98\x80"
         "b",
         "a?b"}, // emoji: outside GBK
        {"a\xFF"
         "b",
         "a?b"}, // invalid byte
        {"a\xE4\xB8"
         "b",
         "a?b"}, // cut-off sequence
        {"a\xC0\xAF"
         "b",
         "a??b"}, // overlong form
        {"\xEF\xBB\xBF"
         "ab",
         "ab"},                   // byte-order mark
        {"ab\xE4", "ab?"},        // cut off at the end
        {"\xE2\x82\xAC", "\x80"}, // euro sign: single byte of code page 936
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8_to_gbk(c.utf8), c.gbk) << c.utf8;
}

TEST(GbkToUtf8, RoundTripsAndReplacesBadBytes) {
    EXPECT_EQ(gbk_to_utf8(chinese_gbk), "中文网页");
    EXPECT_EQ(gbk_to_utf8("a\xFF"
                          "b"),
              "a\xEF\xBF\xBD"
              "b");
    // D6 is a lead byte whose trail is missing: one replacement character, with "ab" kept.
    EXPECT_EQ(gbk_to_utf8("ab\xD6"), "ab\xEF\xBF\xBD");
    EXPECT_EQ("正在采集："_gbk, utf8_to_gbk("正在采集："));
}

TEST(ConvertCharset, EmptyNamesMeanUtf8ToGbk) {
    EXPECT_EQ(convert_charset("中文网页"), chinese_gbk);
    EXPECT_EQ(convert_charset("中文网页", "", ""), chinese_gbk);
    EXPECT_EQ(convert_charset("中文网页", "utf-8", "gb2312"), chinese_gbk);
}

TEST(ConvertCharset, UnknownCharsetGivesEmptyBytes) {
    EXPECT_EQ(convert_charset("abc", "no-such-charset", ""), "");
    EXPECT_EQ(convert_charset("abc", "", "no-such-charset"), "");
    // Only the bare name is known: a suffix that iconv would accept makes it an unknown charset.
    EXPECT_EQ(convert_charset("abc", "UTF-8//IGNORE", ""), "");
}

TEST(ConvertCharset, ResultStartsWithByteOrderMarkThatSkipLeavesOut) {
    EXPECT_EQ(convert_charset(chinese_gbk, "GBK", "UTF-8"), "\xEF\xBB\xBF中文网页");
    // The skip counts bytes of the result, and 3 is the length of the UTF-8 mark.
    EXPECT_EQ(convert_charset(chinese_gbk, "GBK", "UTF-8", true, 3), "中文网页");
    // "unicode" is little-endian UTF-16 here: after the two-byte mark, a is 61 00 and b is 62 00.
    // The explicit length 4 keeps the NULs in the expected string.
    EXPECT_EQ(convert_charset("ab", "", "unicode", true, 2), std::string("a\0b\0", 4));
    EXPECT_EQ(convert_charset("abc", "", "", true, 1), "bc");
    // Skipping more than the three bytes there are gives an empty result.
    EXPECT_EQ(convert_charset("abc", "", "", true, 10), "");
    // With the flag false the count is ignored.
    EXPECT_EQ(convert_charset("abc", "", "", false, 1), "abc");
}

TEST(ConvertCharset, ReplacesAndSkipsBadInputWithoutDroppingTheRest) {
    EXPECT_EQ(convert_charset("a\xFF"
                              "b",
                              "UTF-8", "ISO-8859-1"),
              "a?b");
    EXPECT_EQ(convert_charset("a\xE4\xB8", "UTF-8", "ISO-8859-1"), "a?");
    EXPECT_EQ(convert_charset("a中b", "UTF-8", "ISO-8859-1"), "a?b");
    EXPECT_EQ(convert_charset("\xA4\xA4", "BIG5", "UTF-8", true, 3), "中");
}

} // namespace
