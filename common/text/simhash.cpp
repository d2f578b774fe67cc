#include "common/text/simhash.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {
constexpr std::size_t shingle_characters = 3;
constexpr int character_bits = 16; // a GBK character's bytes, the lead byte high
constexpr std::uint64_t window_mask =
    (std::uint64_t{1} << (shingle_characters * character_bits)) - 1;

bool is_ascii_space(unsigned char byte) {
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n' || byte == '\f' ||
           byte == '\v';
}

// FNV-style hashes spread the bits of short inputs poorly; this finaliser (from SplitMix64) makes
// every bit of a shingle's hash depend on every bit of its characters, as the simhash's vote
// needs.
std::uint64_t mixed(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ULL;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

// How many of the hashes added have each of the 64 bits set. Bit 8k + j of a hash counts in
// byte k of lane j, so that adding a hash is eight shifts, masks and adds without a branch; the
// byte counters move to the full counts before they can overflow. The crawl takes the simhash of
// every page.
class BitCounts {
public:
    void add(std::uint64_t hash) {
        for (std::size_t j = 0; j < lanes_.size(); ++j)
            lanes_[j] += (hash >> j) & low_bit_of_each_byte;
        if (++in_lanes_ == max_in_lanes)
            flush();
    }
    // The counts of every bit, once all hashes are added.
    const std::array<std::uint64_t, 64>& counts() {
        flush();
        return counts_;
    }

private:
    static constexpr std::uint64_t low_bit_of_each_byte = 0x0101010101010101ULL;
    static constexpr unsigned max_in_lanes = 255;

    void flush() {
        for (std::size_t j = 0; j < lanes_.size(); ++j) {
            for (std::size_t k = 0; k < 8; ++k)
                counts_[8 * k + j] += (lanes_[j] >> (8 * k)) & 0xFF;
            lanes_[j] = 0;
        }
        in_lanes_ = 0;
    }

    std::array<std::uint64_t, 8> lanes_{};
    unsigned in_lanes_ = 0;
    std::array<std::uint64_t, 64> counts_{};
};
} // namespace

std::uint64_t text_hash(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : text) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Each step (xor, multiply, fold) is a bijection of the state, so texts of one length that differ
// in one word always hash apart; the length goes in first, the last partial word zero-padded.
std::uint64_t long_text_hash(std::string_view text) {
    std::uint64_t hash = mixed(text.size());
    std::size_t at = 0;
    const auto step = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * 0x9e3779b97f4a7c15ULL;
        hash ^= hash >> 29;
    };
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, 8);
        step(word);
    }
    if (at < text.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, text.size() - at);
        step(word);
    }
    return mixed(hash);
}

// The shingles are taken as the characters go by: the last three characters, 16 bits each (a
// single byte below 0x100, a double-byte character from 0x8100 on), stand side by side in one
// number, which is hashed as a whole.
std::uint64_t text_simhash(std::string_view text) {
    std::uint64_t window = 0;
    std::size_t seen = 0;
    BitCounts ones;
    std::uint64_t shingles = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        std::uint64_t character = static_cast<unsigned char>(text[at]);
        if (character >= 0x81 && character <= 0xFE && at + 1 < text.size())
            character = character << 8 | static_cast<unsigned char>(text[++at]);
        else if (is_ascii_space(static_cast<unsigned char>(character)))
            continue;
        window = (window << character_bits | character) & window_mask;
        if (++seen >= shingle_characters) {
            ones.add(mixed(window));
            ++shingles;
        }
    }
    if (seen == 0)
        return 0;
    // A text shorter than a shingle is one shingle of all its characters, its length beside them.
    if (seen < shingle_characters) {
        ones.add(mixed(window | std::uint64_t{seen} << 60));
        shingles = 1;
    }
    // A bit is set where more shingles vote for it than against it.
    const std::array<std::uint64_t, 64>& counts = ones.counts();
    std::uint64_t simhash = 0;
    for (int bit = 0; bit < 64; ++bit)
        if (2 * counts[static_cast<std::size_t>(bit)] > shingles)
            simhash |= std::uint64_t{1} << bit;
    return simhash;
}

int simhash_distance(std::uint64_t a, std::uint64_t b) {
    return std::popcount(a ^ b);
}
