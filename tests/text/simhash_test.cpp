/*
 * Checks three hashes of page text: text_hash, pinned to known values, long_text_hash, which has
 * to tell any two different texts apart, and text_simhash, where similar texts must give similar
 * bits. Closeness is measured by simhash_distance, the number of bits that differ.
 */
#include "common/text/simhash.h"

#include <gtest/gtest.h>

#include "common/text/charset.h"

namespace {
// A long text of distinct sentences, so that its shingles are many and mostly unique.
Text long_text(const std::string& word) {
    Text text;
    for (int i = 0; i < 400; ++i)
        text += "第"_gbk + std::to_string(i) + "段讲"_gbk + utf8_to_gbk(word) + "的做法。"_gbk;
    return text;
}
} // namespace

TEST(SimhashTest, TextHashIsFnv1a) {
    // With no bytes to mix in, FNV-1a returns its 64-bit offset basis.
    EXPECT_EQ(text_hash(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(text_hash("a"), 0xaf63dc4c8601ec8cULL);
}

TEST(SimhashTest, LongTextHashTellsApartWhatDiffers) {
    const Text text = long_text("网站收录");
    // Covers a lost first byte, an added NUL, one byte changed in the middle, a moved block and
    // one other character in every sentence.
    const Text others[] = {
        "",
        text.substr(1),
        text + '\0',
        text.substr(0, 800) + "x" + text.substr(801),
        text.substr(8) + text.substr(0, 8), // the same words in another order
        long_text("网站收入"),
    };
    EXPECT_EQ(long_text_hash(text), long_text_hash(Text(text)));
    for (const Text& other : others)
        EXPECT_NE(long_text_hash(other), long_text_hash(text)) << other.size();
    // A single NUL must not hash like no text at all, as it would if the length were left out.
    EXPECT_NE(long_text_hash(""), long_text_hash(Text(1, '\0')));
}

TEST(SimhashTest, SameCharactersSameSimhashWhiteSpaceAside) {
    const Text text = long_text("网站收录");
    EXPECT_EQ(text_simhash(text), text_simhash(text));
    EXPECT_EQ(text_simhash("页面 内容\r\n说明"_gbk), text_simhash("页面内容说明"_gbk));
    // 0 stands for a text without characters, and white space alone counts as none.
    EXPECT_EQ(text_simhash(""), 0U);
    EXPECT_EQ(text_simhash(" \t\n"), 0U);
    EXPECT_NE(text_simhash("短"_gbk), 0U); // shorter than a shingle: one shingle of it
}

TEST(SimhashTest, NearTextsAreNearAndOtherTextsFar) {
    const Text text = long_text("网站收录");
    Text edited = text;
    // The first character takes two bytes, so + 2 is the digit 7.
    edited[edited.find("第7段"_gbk) + 2] = '8'; // one character of some 6,000 changed
    EXPECT_NE(text_hash(edited), text_hash(text));
    EXPECT_LE(simhash_distance(text_simhash(edited), text_simhash(text)), 3);
    // The two texts share their sentence frame and numbers, yet must lie further apart than 10
    // bits.
    EXPECT_GT(simhash_distance(text_simhash(long_text("服务器配置")), text_simhash(text)), 10);
}

TEST(SimhashTest, DistanceCountsDifferingBits) {
    EXPECT_EQ(simhash_distance(0, 0), 0);
    EXPECT_EQ(simhash_distance(0b1011, 0), 3);
    EXPECT_EQ(simhash_distance(~0ULL, 0), 64);
}
