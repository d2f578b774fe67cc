#pragma once
// Internal to common/text: the code page 936 tables behind the fast GBK conversions, and the
// decoding of one GBK character. Built once from iconv's CP936 on first use (thread-safe).
#include <array>
#include <cstdint>
#include <string_view>

struct GbkTables {
    // Indexed by the GBK code: a single byte as itself, a double-byte character as lead * 256 +
    // trail. 0 where the code is no character (U+0000 is only ever the byte 0).
    std::array<char16_t, 65536> to_unicode{};
    // Indexed by the UTF-16 unit: the GBK code (below 0x100 one byte, else two); 0 where the
    // character has no GBK form.
    std::array<std::uint16_t, 65536> from_unicode{};
};

const GbkTables& gbk_tables();

constexpr char16_t replacement_character = 0xFFFD;

// Decodes the GBK character that starts at `at` (which must be inside `gbk`). Sets `length` to the
// bytes it takes: 2 for a valid double-byte character, else 1. A byte that starts no character
// gives U+FFFD.
inline char16_t decode_gbk_character(const GbkTables& tables, std::string_view gbk, std::size_t at,
                                     std::size_t& length) {
    const auto lead = static_cast<unsigned char>(gbk[at]);
    length = 1;
    if (lead < 0x80)
        return lead;
    if (lead >= 0x81 && lead <= 0xFE && at + 1 < gbk.size()) {
        const auto trail = static_cast<unsigned char>(gbk[at + 1]);
        const char16_t unit = tables.to_unicode[lead * 256u + trail];
        if (unit != 0) {
            length = 2;
            return unit;
        }
        return replacement_character;
    }
    const char16_t unit = tables.to_unicode[lead];
    return unit != 0 ? unit : replacement_character;
}

// Writes the GBK form of one UTF-16 unit (a BMP character) at `out`, at most 2 bytes; '?' when it
// has none.
inline char* write_gbk_character(const GbkTables& tables, char16_t unit, char* out) {
    if (unit < 0x80) {
        *out++ = static_cast<char>(unit);
        return out;
    }
    const std::uint16_t code = tables.from_unicode[unit];
    if (code == 0) {
        *out++ = '?';
    } else if (code < 0x100) {
        *out++ = static_cast<char>(code);
    } else {
        *out++ = static_cast<char>(code >> 8);
        *out++ = static_cast<char>(code & 0xFF);
    }
    return out;
}
