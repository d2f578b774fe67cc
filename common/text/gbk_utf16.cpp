/*
 * Converts GBK to UTF-16 and back through the shared tables, writing into buffers sized for the
 * worst case and trimmed afterwards. The forward direction also records the byte at which each
 * unit's character began, so a position in the units can be traced back to the GBK text.
 */
#include "common/text/gbk_utf16.h"

#include "common/text/gbk_table.h"

Utf16Subject gbk_to_utf16_subject(std::string_view gbk) {
    const GbkTables& tables = gbk_tables();
    Utf16Subject subject;
    // A unit consumes at least one byte, so the byte count is enough room.
    subject.units.resize(gbk.size());
    subject.byte_offsets.resize(gbk.size() + 1);
    char16_t* units = subject.units.data();
    std::uint32_t* offsets = subject.byte_offsets.data();
    std::size_t count = 0;
    std::size_t at = 0;
    while (at < gbk.size()) {
        const auto byte = static_cast<unsigned char>(gbk[at]);
        offsets[count] = static_cast<std::uint32_t>(at);
        if (byte < 0x80) {
            units[count++] = byte;
            ++at;
            continue;
        }
        std::size_t length = 1;
        units[count++] = decode_gbk_character(tables, gbk, at, length);
        at += length;
    }
    // The end gets an offset too: "a", a double-byte character and "b" give 3 units and offsets 0,
    // 1, 3, 4.
    offsets[count] = static_cast<std::uint32_t>(gbk.size());
    subject.units.resize(count);
    subject.byte_offsets.resize(count + 1);
    return subject;
}

std::u16string gbk_to_utf16(std::string_view gbk) {
    return gbk_to_utf16_subject(gbk).units;
}

Text utf16_to_gbk(std::u16string_view units) {
    const GbkTables& tables = gbk_tables();
    // write_gbk_character writes at most 2 bytes per unit.
    Text gbk(units.size() * 2, '\0');
    char* out = gbk.data();
    for (const char16_t unit : units) {
        if (unit >= 0xD800 && unit <= 0xDFFF)
            *out++ = '?'; // half of a character outside the BMP, so outside GBK
        else
            out = write_gbk_character(tables, unit, out);
    }
    gbk.resize(static_cast<std::size_t>(out - gbk.data()));
    return gbk;
}
