#pragma once
// Internal to common/text: GBK as UTF-16 characters for the regular-expression engine, with the
// byte offset of every unit so that positions can be handed back in GBK bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "common/text/text.h"

struct Utf16Subject {
    std::u16string units;
    // byte_offsets[i] is where unit i starts in the GBK text; one more entry holds its length.
    std::vector<std::uint32_t> byte_offsets;
};

// Every byte that starts no GBK character becomes one U+FFFD, so the result is always valid
// UTF-16 (GBK has no characters outside the BMP).
Utf16Subject gbk_to_utf16_subject(std::string_view gbk);
std::u16string gbk_to_utf16(std::string_view gbk);
// Characters outside GBK (and surrogates) become '?'.
Text utf16_to_gbk(std::u16string_view units);
