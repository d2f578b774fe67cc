#pragma once
// The pages seen so far of a run, for finding the earlier page whose text or title a page
// repeats. Simhashes within max_simhash_distance bits count as the same text: with the 64 bits
// cut into four bands of 16, two such simhashes agree in at least one whole band (three differing
// bits touch three bands at most), so only the pages sharing a band are compared, and 100,000
// pages take no quadratic scan.
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "common/text/text.h"

namespace sitecrawler {

inline constexpr int max_simhash_distance = 3;

class DuplicateIndex {
public:
    // The earliest page added with the same text hash, else the earliest one whose simhash is
    // within max_simhash_distance bits.
    std::optional<Text> same_text(std::uint64_t hash, std::uint64_t simhash) const;
    // The earliest page added with the same title (spaces at the ends ignored); none for an
    // empty title.
    std::optional<Text> same_title(const Text& title) const;
    // Adds a page; later pages find it, an earlier one of the same text or title stays first.
    void add(const Text& url, std::uint64_t hash, std::uint64_t simhash, const Text& title);

private:
    static constexpr int bands = 4;
    using Band = std::unordered_map<std::uint16_t, std::vector<std::size_t>>;

    std::optional<std::size_t> nearest_earliest(std::uint64_t simhash) const;
    static std::optional<std::uint64_t> title_key(const Text& title);

    Text url_of(std::size_t page) const;

    // The URLs in the order added, end to end: a million short texts of their own would take
    // twice the room.
    Text url_bytes_;
    std::vector<std::size_t> url_ends_;
    std::vector<std::uint64_t> simhashes_; // of urls_, for the pages in the bands
    std::unordered_map<std::uint64_t, std::size_t> by_hash_;
    std::unordered_map<std::uint64_t, std::size_t> by_simhash_; // exact simhashes, first page
    std::array<Band, bands> by_band_;
    std::unordered_map<std::uint64_t, std::size_t> by_title_; // by title_key
};

} // namespace sitecrawler
