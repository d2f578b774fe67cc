/*
 * Checks the text helpers that work on GBK bytes: cutting out the text between two markers,
 * trimming, lowering case and searching with or without regard to case. The double-byte cases
 * matter most, because the second byte of a GBK character can have the value of an ASCII letter
 * and must then be neither lowered nor matched as one.
 */
#include "common/text/text.h"

#include <gtest/gtest.h>

#include "common/text/charset.h"

namespace {

struct BetweenCase {
    const char* text;
    const char* left;
    const char* right;
    const char* expected;
};

TEST(TextBetween, TakesTheTextBetweenTheFirstMarkers) {
    // A missing marker and an empty middle both give "", so the result alone does not tell them
    // apart. In "> before <" both markers occur, but nothing closes the text after the left one.
    const BetweenCase cases[] = {
        {"<title>Home</title>", "<title>", "</title>", "Home"},
        {"a[1]b[2]", "[", "]", "1"},
        {"no markers here", "<", ">", ""},
        {"left only <", "<", ">", ""},
        {"right only >", "<", ">", ""},
        {"> before <", "<", ">", ""},
        {"<>", "<", ">", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_between(c.text, c.left, c.right), c.expected) << c.text;
}

TEST(TrimSpaces, CutsSpacesTabsAndLineBreaksAtBothEnds) {
    EXPECT_EQ(trim_spaces(" \t\r\n a b \r\n"), "a b");
    EXPECT_EQ(trim_spaces(" \t "), "");
    EXPECT_EQ(trim_spaces(""), "");
}

TEST(ToLowerAscii, LowersLettersButLeavesDoubleByteCharactersAlone) {
    // GBK 0x8441 is a double-byte character whose trail byte is 'A'.
    const Text mixed = "ABC\x84"
                       "A"
                       "DEF";
    EXPECT_EQ(to_lower_ascii(mixed), "abc\x84"
                                     "A"
                                     "def");
    const Text chinese = "中文ABC"_gbk;
    EXPECT_EQ(to_lower_ascii(chinese), "中文abc"_gbk);
}

TEST(FindIgnoreCase, IgnoresTheCaseOfAsciiLettersOnly) {
    EXPECT_EQ(find_ignore_case("Hello World", "WORLD"), 6u);
    // The search starts at 5, past the 'o' of "Hello" at 4, so it finds the one in "World".
    EXPECT_EQ(find_ignore_case("Hello World", "o", 5), 7u);
    EXPECT_EQ(find_ignore_case("abc", "d"), std::string_view::npos);
    EXPECT_EQ(find_ignore_case("abc", "a", 10), std::string_view::npos);
    EXPECT_TRUE(contains_ignore_case("<A HREF=", "href"));
    // The bytes 84 41 and 84 61 are two different characters, although 41 and 61 are 'A' and 'a'
    // in ASCII.
    EXPECT_FALSE(contains_ignore_case("\x84"
                                      "A",
                                      "\x84"
                                      "a"));
    EXPECT_TRUE(contains("abc", "bc"));
    EXPECT_FALSE(contains("abc", "Bc"));
}

} // namespace
