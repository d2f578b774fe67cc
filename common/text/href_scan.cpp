#include "common/text/href_scan.h"

#include <array>
#include <cstring>

#include "common/text/gbk_table.h"

namespace {
bool is_quote(char c) {
    return c == '"' || c == '\'';
}

// Whether each byte is the trail of some double-byte character.
std::array<bool, 256> trail_bytes() {
    const GbkTables& tables = gbk_tables();
    std::array<bool, 256> trails{};
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
        for (unsigned trail = 0; trail < 256; ++trail)
            trails[trail] = trails[trail] || tables.to_unicode[lead * 256 + trail] != 0;
    return trails;
}

// Whether the ASCII byte before `at` starts a character: so it does when no character ends with
// it (a space, a quote, "<"). Then it is a character of its own and `at` starts the next.
bool follows_single_byte(std::string_view text, std::size_t at) {
    static const std::array<bool, 256> trails = trail_bytes();
    const auto before = static_cast<unsigned char>(text[at - 1]);
    return before < 0x80 && !trails[before];
}
} // namespace

// The characters are those the conversion to UTF-16 reads (decode_gbk_character): a lead byte
// with a valid trail is one character of two bytes, every other byte one of its own. A line feed,
// a space, "=" and the quotes are never a trail byte, so they always stand for themselves; only
// "href" may be the tail of a double-byte character, and then it is no match.
bool HrefScan::starts_character(std::size_t at) {
    if (at == boundary_ || follows_single_byte(text_, at)) {
        boundary_ = at;
        return true;
    }
    // A line feed starts a character, so the walk begins after the last one.
    if (const void* line = memrchr(text_.data() + boundary_, '\n', at - boundary_))
        boundary_ = static_cast<std::size_t>(static_cast<const char*>(line) - text_.data()) + 1;
    bool ascii = true;
    for (std::size_t i = boundary_; i < at; ++i)
        ascii &= static_cast<unsigned char>(text_[i]) < 0x80;
    if (ascii) {
        boundary_ = at;
        return true;
    }
    const GbkTables& tables = gbk_tables();
    std::size_t i = boundary_;
    while (i < at) {
        std::size_t length = 1;
        decode_gbk_character(tables, text_, i, length);
        i += length;
    }
    boundary_ = i;
    return i == at;
}

bool HrefScan::next(std::string_view& value) {
    for (;;) {
        const std::size_t at = text_.find("href", from_);
        if (at == std::string_view::npos) {
            from_ = text_.size();
            return false;
        }
        from_ = at + 1;
        if (!starts_character(at))
            continue;
        std::size_t i = at + 4;
        while (i < text_.size() && text_[i] == ' ')
            ++i;
        if (i >= text_.size() || text_[i] != '=')
            continue;
        ++i;
        while (i < text_.size() && text_[i] == ' ')
            ++i;
        if (i >= text_.size() || !is_quote(text_[i]))
            continue;
        const std::size_t begin = i + 1;
        std::size_t end = begin;
        while (end < text_.size() && !is_quote(text_[end]) && text_[end] != '\n')
            ++end;
        if (end >= text_.size() || text_[end] == '\n')
            continue;
        value = text_.substr(begin, end - begin);
        from_ = end + 1;
        boundary_ = from_;
        return true;
    }
}
