#include "common/text/charset.h"

#include <cstdint>
#include <cstring>

#include "common/text/gbk_table.h"

namespace {

bool all_ascii(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return (word & 0x8080808080808080ull) == 0;
}

bool is_continuation(unsigned char c, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return c >= low && c <= high;
}

constexpr char32_t invalid_sequence = 0xFFFFFFFF;

// Decodes the UTF-8 character at `at`; sets `length` to the bytes it takes (for an invalid
// sequence, its longest valid beginning, at least 1) and gives `invalid_sequence` when invalid.
char32_t decode_utf8(std::string_view utf8, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    int needed = 0;
    unsigned char low = 0x80, high = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2, value = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3, value = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        length = 1;
        return invalid_sequence;
    }
    length = 1;
    for (int i = 0; i < needed; ++i) {
        if (at + length >= utf8.size())
            return invalid_sequence;
        const auto c = static_cast<unsigned char>(utf8[at + length]);
        if (!is_continuation(c, i == 0 ? low : 0x80, i == 0 ? high : 0xBF))
            return invalid_sequence;
        value = (value << 6) | (c & 0x3F);
        ++length;
    }
    return value;
}

// Writes a BMP character as UTF-8 at `out`, at most 3 bytes.
char* write_utf8(char16_t value, char* out) {
    if (value < 0x80) {
        *out++ = static_cast<char>(value);
    } else if (value < 0x800) {
        *out++ = static_cast<char>(0xC0 | (value >> 6));
        *out++ = static_cast<char>(0x80 | (value & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | (value >> 12));
        *out++ = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (value & 0x3F));
    }
    return out;
}

std::string_view without_utf8_bom(std::string_view utf8) {
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    return utf8;
}

} // namespace

Bytes utf8_to_gbk(std::string_view utf8) {
    utf8 = without_utf8_bom(utf8);
    const GbkTables& tables = gbk_tables();
    // No character takes more bytes in GBK than in UTF-8, nor does its '?'.
    Bytes gbk(utf8.size(), '\0');
    char* out = gbk.data();
    std::size_t at = 0;
    while (at < utf8.size()) {
        if (at + 8 <= utf8.size() && all_ascii(utf8.data() + at)) {
            std::memcpy(out, utf8.data() + at, 8);
            out += 8, at += 8;
            continue;
        }
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80) {
            *out++ = static_cast<char>(lead);
        } else {
            const char32_t value = decode_utf8(utf8, at, length);
            if (value > 0xFFFF) // invalid, or outside the BMP and so outside GBK
                *out++ = '?';
            else
                out = write_gbk_character(tables, static_cast<char16_t>(value), out);
        }
        at += length;
    }
    gbk.resize(static_cast<std::size_t>(out - gbk.data()));
    return gbk;
}

std::string gbk_to_utf8(std::string_view gbk) {
    const GbkTables& tables = gbk_tables();
    // A double-byte character takes 3 bytes, a bad byte (U+FFFD) too: room for Chinese text,
    // growing when the page holds more bad bytes than that.
    std::string utf8(gbk.size() + gbk.size() / 2 + 16, '\0');
    std::size_t used = 0;
    std::size_t at = 0;
    while (at < gbk.size()) {
        if (utf8.size() - used < 8)
            utf8.resize(utf8.size() * 2);
        char* out = utf8.data() + used;
        if (at + 8 <= gbk.size() && all_ascii(gbk.data() + at)) {
            std::memcpy(out, gbk.data() + at, 8);
            used += 8, at += 8;
            continue;
        }
        std::size_t length = 1;
        used = static_cast<std::size_t>(
            write_utf8(decode_gbk_character(tables, gbk, at, length), out) - utf8.data());
        at += length;
    }
    utf8.resize(used);
    return utf8;
}

Text operator""_gbk(const char* utf8, std::size_t length) {
    return utf8_to_gbk(std::string_view(utf8, length));
}
