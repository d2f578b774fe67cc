/*
 * Fills both directions of the GBK tables by asking iconv about each candidate code once, so that
 * later conversions are plain array reads. Single bytes are entered before pairs and codes in
 * rising order, which matters because add_code lets the first code of a character win.
 */
#include "common/text/gbk_table.h"

#include <iconv.h>

#include <memory>

namespace {

struct IconvCloser {
    void operator()(void* handle) const { iconv_close(static_cast<iconv_t>(handle)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

// The single UTF-16 unit that iconv gives for `code`, or 0 when it is no character (or none of
// the BMP).
char16_t unit_of(iconv_t to_utf16, const char* code, std::size_t length) {
    char* in = const_cast<char*>(code);
    std::size_t in_left = length;
    unsigned char out_bytes[8];
    char* out = reinterpret_cast<char*>(out_bytes);
    std::size_t out_left = sizeof out_bytes;
    // Resets the descriptor, so a code that failed before cannot affect this one.
    iconv(to_utf16, nullptr, nullptr, nullptr, nullptr);
    // Exactly one unit must come out: a surrogate pair would take 4 bytes and is refused.
    if (iconv(to_utf16, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) ||
        in_left != 0 || sizeof out_bytes - out_left != 2)
        return 0;
    return static_cast<char16_t>(out_bytes[0] | (out_bytes[1] << 8));
}

void add_code(GbkTables& tables, std::uint16_t code, char16_t unit) {
    tables.to_unicode[code] = unit;
    if (tables.from_unicode[unit] == 0) // the first code of a character is its GBK form
        tables.from_unicode[unit] = code;
}

std::unique_ptr<GbkTables> build_tables() {
    auto tables = std::make_unique<GbkTables>();
    // Starts at 1 because 0 means "no entry" in both tables.
    for (unsigned c = 1; c < 0x80; ++c)
        add_code(*tables, static_cast<std::uint16_t>(c), static_cast<char16_t>(c));
    const iconv_t handle = iconv_open("UTF-16LE", "CP936");
    if (handle == reinterpret_cast<iconv_t>(-1))
        return tables; // without iconv's table only ASCII converts
    // Takes ownership only after the check for -1, which must not be closed.
    const IconvHandle closer(handle);
    for (unsigned single = 0x80; single <= 0xFF; ++single) {
        const char byte = static_cast<char>(single);
        if (const char16_t unit = unit_of(handle, &byte, 1))
            add_code(*tables, static_cast<std::uint16_t>(single), unit);
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            if (const char16_t unit = unit_of(handle, pair, 2))
                add_code(*tables, static_cast<std::uint16_t>(lead * 256 + trail), unit);
        }
    }
    return tables;
}

} // namespace

const GbkTables& gbk_tables() {
    // Built by the first caller while concurrent ones wait, then kept until the program ends, even
    // when only ASCII could be filled.
    static const std::unique_ptr<GbkTables> tables = build_tables();
    return *tables;
}
