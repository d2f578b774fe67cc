#include "common/text/simhash.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {
constexpr std::size_t shingle_characters = 3;

bool is_ascii_space(unsigned char byte) {
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n' || byte == '\f' ||
           byte == '\v';
}

// Calls `on_character` with each character of a GBK text as a view of its bytes: a lead byte
// 0x81-0xFE with the byte after it is one character, any other byte one of its own (a cut-off
// lead byte at the end too). ASCII white space is left out.
template <typename OnCharacter>
void for_each_character(std::string_view text, OnCharacter on_character) {
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = byte >= 0x81 && byte <= 0xFE && at + 1 < text.size() ? 2 : 1;
        if (!(length == 1 && is_ascii_space(byte)))
            on_character(text.substr(at, length));
        at += length;
    }
}

// FNV-1a spreads the bits of short inputs poorly; this finaliser (from SplitMix64) makes every
// bit of a shingle's hash depend on every byte, as the simhash's vote needs.
std::uint64_t mixed(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xbf58476d1ce4e5b9ULL;
    value ^= value >> 27;
    value *= 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

// The hash of `count` characters of the ring `last` from `first` on (modulo its size).
std::uint64_t shingle_hash(const std::array<std::string_view, shingle_characters>& last,
                           std::size_t first, std::size_t count) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (std::size_t i = first; i < first + count; ++i)
        for (const char byte : last[i % shingle_characters]) {
            hash ^= static_cast<unsigned char>(byte);
            hash *= 0x100000001b3ULL;
        }
    return mixed(hash);
}

// How many of the hashes added have each of the 64 bits set, kept bit-sliced: plane k holds bit
// k of every bit's count, so that adding a hash costs a few word operations (a binary carry
// through the planes) instead of one per bit. The crawl takes the simhash of every page.
class BitCounts {
public:
    void add(std::uint64_t hash) {
        for (std::size_t k = 0; hash != 0 && k < planes_.size(); ++k) {
            const std::uint64_t carry = planes_[k] & hash;
            planes_[k] ^= hash;
            hash = carry;
        }
    }
    std::uint64_t count(int bit) const {
        std::uint64_t count = 0;
        for (std::size_t k = 0; k < planes_.size(); ++k)
            count |= ((planes_[k] >> bit) & 1U) << k;
        return count;
    }

private:
    std::array<std::uint64_t, 64> planes_{};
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

// The shingles are taken as the characters go by, the last few kept in a ring.
std::uint64_t text_simhash(std::string_view text) {
    std::array<std::string_view, shingle_characters> last{};
    std::size_t seen = 0;
    BitCounts ones;
    std::uint64_t shingles = 0;
    for_each_character(text, [&](std::string_view character) {
        last[seen % shingle_characters] = character;
        ++seen;
        if (seen >= shingle_characters) {
            ones.add(shingle_hash(last, seen - shingle_characters, shingle_characters));
            ++shingles;
        }
    });
    if (seen == 0)
        return 0;
    // A text shorter than a shingle is one shingle of all its characters.
    if (seen < shingle_characters) {
        ones.add(shingle_hash(last, 0, seen));
        shingles = 1;
    }
    // A bit is set where more shingles vote for it than against it.
    std::uint64_t simhash = 0;
    for (int bit = 0; bit < 64; ++bit)
        if (2 * ones.count(bit) > shingles)
            simhash |= std::uint64_t{1} << bit;
    return simhash;
}

int simhash_distance(std::uint64_t a, std::uint64_t b) {
    return std::popcount(a ^ b);
}
