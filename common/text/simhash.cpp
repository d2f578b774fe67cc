#include "common/text/simhash.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>

namespace {
constexpr std::size_t shingle_characters = 3;

bool is_ascii_space(unsigned char byte) {
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n' || byte == '\f' ||
           byte == '\v';
}

// The characters of a GBK text as views of their bytes: a lead byte 0x81-0xFE with the byte
// after it is one character, any other byte one of its own (a cut-off lead byte at the end too).
std::vector<std::string_view> characters_of(std::string_view text) {
    std::vector<std::string_view> characters;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = byte >= 0x81 && byte <= 0xFE && at + 1 < text.size() ? 2 : 1;
        if (!(length == 1 && is_ascii_space(byte)))
            characters.push_back(text.substr(at, length));
        at += length;
    }
    return characters;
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

std::uint64_t shingle_hash(const std::vector<std::string_view>& characters, std::size_t first,
                           std::size_t count) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (std::size_t i = first; i < first + count; ++i)
        for (const char byte : characters[i]) {
            hash ^= static_cast<unsigned char>(byte);
            hash *= 0x100000001b3ULL;
        }
    return mixed(hash);
}
} // namespace

std::uint64_t text_hash(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : text) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::uint64_t text_simhash(std::string_view text) {
    const std::vector<std::string_view> characters = characters_of(text);
    if (characters.empty())
        return 0;
    // A text shorter than a shingle is one shingle of all its characters.
    const std::size_t width = std::min(shingle_characters, characters.size());
    std::array<long long, 64> votes{};
    for (std::size_t first = 0; first + width <= characters.size(); ++first) {
        const std::uint64_t hash = shingle_hash(characters, first, width);
        for (int bit = 0; bit < 64; ++bit)
            votes[bit] += (hash >> bit) & 1U ? 1 : -1;
    }
    std::uint64_t simhash = 0;
    for (int bit = 0; bit < 64; ++bit)
        if (votes[bit] > 0)
            simhash |= std::uint64_t{1} << bit;
    return simhash;
}

int simhash_distance(std::uint64_t a, std::uint64_t b) {
    return std::popcount(a ^ b);
}
