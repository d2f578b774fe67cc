#include "crawler/crawl/duplicate_index.h"

#include <gtest/gtest.h>

#include <random>

#include "common/text/charset.h"
#include "common/text/simhash.h"

using namespace sitecrawler;

namespace {
// The earliest of `simhashes` within max_simhash_distance bits of `simhash`, by a scan of all.
std::optional<std::size_t> scanned(const std::vector<std::uint64_t>& simhashes,
                                   std::uint64_t simhash) {
    for (std::size_t i = 0; i < simhashes.size(); ++i)
        if (simhash_distance(simhashes[i], simhash) <= max_simhash_distance)
            return i;
    return std::nullopt;
}

std::uint64_t with_bits_flipped(std::uint64_t simhash, int count, std::mt19937_64& random) {
    for (int flipped = 0; flipped < count;) {
        const std::uint64_t bit = 1ULL << (random() % 64);
        if ((simhash ^ bit) == simhash)
            continue;
        simhash ^= bit;
        ++flipped;
    }
    return simhash;
}
} // namespace

// Random simhashes and near copies of them, 0 to 5 bits away: the banded lookup names the
// same earliest page as a scan of every page.
TEST(DuplicateIndexTest, BandsFindWhatAScanFinds) {
    std::mt19937_64 random(23);
    DuplicateIndex index;
    std::vector<std::uint64_t> added;
    for (int page = 0; page < 3000; ++page) {
        std::uint64_t simhash = random();
        if (page > 0 && page % 3 == 0) {
            const std::uint64_t near = added[random() % added.size()];
            simhash = with_bits_flipped(near, static_cast<int>(random() % 6), random);
        }
        const std::optional<Text> found = index.same_text(/*hash=*/random(), simhash);
        const std::optional<std::size_t> expected = scanned(added, simhash);
        ASSERT_EQ(found.has_value(), expected.has_value()) << page;
        if (expected) {
            EXPECT_EQ(*found, "p" + std::to_string(*expected)) << page;
        }
        index.add("p" + std::to_string(page), random(), simhash, {});
        added.push_back(simhash);
    }
}

TEST(DuplicateIndexTest, TheEarliestPageOfATextOrTitleStaysTheOriginal) {
    DuplicateIndex index;
    index.add("a", 1, 0xF0F0, "标题"_gbk);
    index.add("b", 1, 0xF0F0, " 标题 "_gbk);
    index.add("c", 2, 0xF0F1, "另一个"_gbk);
    EXPECT_EQ(index.same_text(1, ~0ULL), "a");
    EXPECT_EQ(index.same_text(3, 0xF0F1), "a"); // c is nearer, a came first
    EXPECT_EQ(index.same_text(3, 0x0F0F0F0F0F0F0F0FULL), std::nullopt);
    EXPECT_EQ(index.same_title("标题"_gbk), "a");
    EXPECT_EQ(index.same_title("另一个 "_gbk), "c");
    index.add("d", 4, 0x1234, "");
    EXPECT_EQ(index.same_title(""), std::nullopt); // no title is no shared title
}
