/*
 * Checks Regex as its callers use it: regex_create compiles a pattern and runs it over a subject,
 * the count, text and position calls then read the matches found, and regex_replace applies the
 * pattern to a subject of its own. Matches and groups are numbered from 1. Matching goes by
 * characters, while texts and positions are in GBK bytes. Each new regex_create on an object
 * replaces the earlier result.
 */
#include "common/text/regex.h"

#include <gtest/gtest.h>

#include "common/text/charset.h"

namespace {

TEST(Regex, HeadingPatternGivesOneMatchAndItsText) {
    Regex regex;
    ASSERT_TRUE(
        regex.regex_create("<h1.*?>(.*?)</h1>", "<html><h1 class=\"t\">标题文字</h1><p>x</p>"_gbk));
    EXPECT_EQ(regex.regex_match_count(), 1);
    EXPECT_EQ(regex.regex_submatch_count(), 1);
    EXPECT_EQ(regex.regex_submatch(1, 1), "标题文字"_gbk);
    EXPECT_EQ(regex.regex_match_text(1), "<h1 class=\"t\">标题文字</h1>"_gbk);
}

TEST(Regex, IgnoresCaseUnlessAsked) {
    Regex regex;
    EXPECT_TRUE(regex.regex_create("<title>(.*?)</title>", "<TITLE>Home</TITLE>"));
    EXPECT_EQ(regex.regex_submatch(1, 1), "Home");
    // With case respected nothing matches, yet regex_create is still true: it reports a usable
    // pattern, not a match.
    EXPECT_TRUE(regex.regex_create("<title>", "<TITLE>", {.case_sensitive = true}));
    EXPECT_EQ(regex.regex_match_count(), 0);
}

TEST(Regex, PositionsAreGbkByteOffsets) {
    Regex regex;
    ASSERT_TRUE(regex.regex_create("(b+)", "中文abb"_gbk));
    // 99 is no possible position here, so a call that failed to write one would show.
    int position = 99;
    EXPECT_EQ(regex.regex_match_text(1, true, &position), "bb");
    EXPECT_EQ(position, 5); // two characters of two bytes, then "a"
    EXPECT_EQ(regex.regex_submatch(1, 1, true, &position), "bb");
    EXPECT_EQ(position, 5);
}

TEST(Regex, PositionIsThatOfTheMatchNotOfAnEarlierEqualText) {
    Regex regex;
    ASSERT_TRUE(regex.regex_create("x", "中文x x"_gbk));
    int position = 0;
    EXPECT_EQ(regex.regex_match_text(2, true, &position), "x");
    EXPECT_EQ(position, 6); // character index 4, and byte 4 holds the first "x"
    ASSERT_TRUE(regex.regex_create("(a)(a)", "中aa"_gbk));
    // The groups lie at bytes 2 and 3 after the two-byte character; searching the match for "a"
    // would wrongly find 2.
    EXPECT_EQ(regex.regex_submatch(1, 2, true, &position), "a");
    EXPECT_EQ(position, 3);
}

struct CountCase {
    const char* pattern;
    const char* subject_utf8;
    int count;
    const char* first_utf8;
};

TEST(Regex, MatchesGbkSubjectsByCharacters) {
    // "^.$" matches one Chinese character although it is two bytes. "x*" finds an empty match
    // before a, before b and at the end of "ab", which makes 3, and would never end if an empty
    // match did not move the search on.
    const CountCase cases[] = {
        {"[\\u4e00-\\u9fa5]+", "ab中文cd汉字", 2, "中文"},
        {"[^\\x20-\\x7f]+", "ab中文cd汉字", 2, "中文"},
        {"\\u4e2d", "中中", 2, "中"},
        {"^.$", "中", 1, "中"},
        {"a.c", "a\nc a\rc", 1, "a\rc"}, // `.` stops at \n only
        {"^b", "a\nb\nb", 2, "b"},       // multi-line by default
        {"x*", "ab", 3, ""},             // empty matches move on
        {"href *= *['\"](.*?)[\"']", "<a href='/a'> <a HREF = \"/b\">", 2, "href='/a'"},
    };
    for (const auto& c : cases) {
        Regex regex;
        ASSERT_TRUE(regex.regex_create(utf8_to_gbk(c.pattern), utf8_to_gbk(c.subject_utf8)))
            << c.pattern;
        // Asserting the count before the text tells a wrong number of matches from a wrong first
        // match.
        EXPECT_EQ(regex.regex_match_count(), c.count) << c.pattern;
        EXPECT_EQ(regex.regex_match_text(1), utf8_to_gbk(c.first_utf8)) << c.pattern;
    }
}

TEST(Regex, OptionsForMultiLineAndGlobal) {
    Regex regex;
    ASSERT_TRUE(regex.regex_create("^b", "a\nb", {.multi_line = false}));
    EXPECT_EQ(regex.regex_match_count(), 0);
    // Without multi-line, `$` holds only at the very end, not before a final "\n" as in some other
    // dialects.
    ASSERT_TRUE(regex.regex_create("a$", "a\n", {.multi_line = false}));
    EXPECT_EQ(regex.regex_match_count(), 0);
    ASSERT_TRUE(regex.regex_create("a", "aaa", {.global = false}));
    EXPECT_EQ(regex.regex_match_count(), 1);
}

TEST(Regex, QuoteMarkerStandsForADoubleQuote) {
    Regex regex;
    // The marker is replaced in the pattern before it is compiled, as the next check on
    // regex_pattern shows.
    ASSERT_TRUE(regex.regex_create("href=#引号(.*?)#引号"_gbk, "<a href=\"/x\">",
                                   {.replace_quote_marker = true}));
    EXPECT_EQ(regex.regex_pattern(), "href=\"(.*?)\"");
    EXPECT_EQ(regex.regex_submatch(1, 1), "/x");
    // Without the option the marker is ordinary text and matches itself.
    ASSERT_TRUE(regex.regex_create("#引号"_gbk, "#引号"_gbk));
    EXPECT_EQ(regex.regex_match_count(), 1);
}

TEST(Regex, BadPatternGivesFalseZeroAndEmptyTexts) {
    Regex regex;
    // A good pattern comes first, so that matches left over from it would show after the bad one.
    ASSERT_TRUE(regex.regex_create("(a)", "a"));
    EXPECT_FALSE(regex.regex_create("(a", "a"));
    EXPECT_EQ(regex.regex_match_count(), 0);
    EXPECT_EQ(regex.regex_submatch_count(), 0);
    EXPECT_EQ(regex.regex_match_text(1), "");
    EXPECT_EQ(regex.regex_replace("a", "b"), "");
    // An object that never saw regex_create answers like one with a bad pattern.
    Regex fresh;
    EXPECT_EQ(fresh.regex_match_count(), 0);
    EXPECT_EQ(fresh.regex_match_text(1), "");
}

TEST(Regex, IndexOutsideTheMatchesGivesEmptyTextAndNoPosition) {
    Regex regex;
    // Gives two matches with two groups each, so 1 and 2 are the valid values of both indexes.
    ASSERT_TRUE(regex.regex_create("(a)|(b)", "a b"));
    // Match 0, 3 and -1 are outside, then group 0 and 3 of a match that exists. Group 0 is not the
    // whole match here.
    const int indexes[][2] = {{0, 1}, {3, 1}, {-1, 1}, {1, 0}, {1, 3}};
    for (const auto& index : indexes) {
        int position = 99;
        EXPECT_EQ(regex.regex_submatch(index[0], index[1], true, &position), "");
        EXPECT_EQ(position, -1);
    }
    int position = 99;
    EXPECT_EQ(regex.regex_match_text(3, true, &position), "");
    EXPECT_EQ(position, -1);
    // Match 1 is "a", taken by group 1, so group 2 is within range but has neither text nor
    // position.
    EXPECT_EQ(regex.regex_submatch(1, 2, true, &position), ""); // group that took no part
    EXPECT_EQ(position, -1);
    EXPECT_EQ(regex.regex_submatch(2, 2, true, &position), "b");
    EXPECT_EQ(position, 2);
}

TEST(Regex, HostileSubjectEndsWithTheMatchesFoundSoFar) {
    Text words;
    for (int i = 0; i < 40; ++i)
        words += "word ";
    Regex regex;
    // Matching the second alternative on the words backtracks without end; the bound stops it.
    ASSERT_TRUE(regex.regex_create("ok|(\\w+\\s?)+$", "ok ok " + words + "!"));
    // The two "ok" at the start were found before the bound was reached; they are kept, and
    // regex_create still returns true.
    EXPECT_EQ(regex.regex_match_count(), 2);
    Text fragments;
    for (int i = 0; i < 20000; ++i)
        fragments += "<div a=\"";
    // The closing `">` never occurs in these 160,000 bytes, so from every "<div" the lazy parts
    // try the rest of the subject in vain.
    EXPECT_TRUE(regex.regex_create("<div.*?=\".*?\">", fragments));
    EXPECT_EQ(regex.regex_match_count(), 0);
}

TEST(Regex, ReplaceWithReferences) {
    struct Case {
        const char* pattern;
        const char* subject;
        const char* replacement;
        bool global;
        const char* expected;
    };
    // For b in "abc", $& is b, $` is a, $' is c and $$ is a dollar sign, which gives "[bac$]".
    // With a single group, "$2" and a lone last "$" stay as written. The empty matches of "x*"
    // each put in a dash and lose no character.
    const Case cases[] = {
        {"(\\w+)@(\\w+)", "a@b c@d", "$2@$1", true, "b@a d@c"},
        {"b", "abc", "[$&$`$'$$]", true, "a[bac$]c"},
        {"b", "abab", "x", false, "axab"},
        {"(b)", "ab", "$2$1$", true, "a$2b$"},
        {"x*", "ab", "-", true, "-a-b-"},
    };
    for (const auto& c : cases) {
        Regex regex;
        // The subject is empty because regex_replace brings its own; only the pattern and its
        // options matter here.
        ASSERT_TRUE(regex.regex_create(c.pattern, "", {.global = c.global}));
        EXPECT_EQ(regex.regex_replace(c.subject, c.replacement), c.expected) << c.pattern;
    }
    Regex regex;
    ASSERT_TRUE(regex.regex_create("文"_gbk, ""));
    // The match is cut on character borders, so no half of a GBK pair ends up outside the
    // brackets.
    EXPECT_EQ(regex.regex_replace("中文字"_gbk, "[$&]"), "中[文]字"_gbk);
}

} // namespace
