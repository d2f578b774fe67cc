// The charset conversions. Input: two bytes that choose the source and the target charset of the
// general conversion, then the bytes converted (by every conversion).
#include <array>

#include "common/text/charset.h"
#include "common/text/charset_convert.h"
#include "fuzz/fuzz_support.h"

namespace {
// The names pages and settings give, in the spellings the conversion knows, and a few others.
constexpr std::array<std::string_view, 16> charsets = {
    "",         "utf-8",   "UTF8",         "gbk",
    "gb2312",   "unicode", "utf-16",       "unicodeFFFE",
    "utf-16be", "big5",    "iso-8859-1",   "shift_jis",
    "euc-kr",   "gb18030", "windows-1252", "no-such-charset"};

std::string_view charset_chosen_by(std::uint8_t byte) {
    return charsets[byte % charsets.size()];
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gbk_to_utf8("a");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::string_view from = charset_chosen_by(data[0]);
    const std::string_view to = charset_chosen_by(data[1]);
    const std::string_view bytes = input_text(data + 2, size - 2);

    // GBK text made from UTF-8 comes back the same through UTF-8: the URL store and the
    // settings file keep text that way.
    const Bytes gbk = utf8_to_gbk(bytes);
    require(gbk.size() <= bytes.size());
    require(utf8_to_gbk(gbk_to_utf8(gbk)) == gbk);
    // Whatever the bytes, GBK to UTF-8 gives valid UTF-8 (what is valid survives the way through
    // UTF-16 unchanged; the byte-order marks of the results are left out).
    const std::string utf8 = gbk_to_utf8(bytes);
    const Bytes utf16 = convert_charset(utf8, "utf-8", "utf-16le", true, 2);
    require(utf8.empty() || convert_charset(utf16, "utf-16le", "utf-8", true, 3) == utf8);

    const Bytes converted = convert_charset(bytes, from, to);
    convert_charset(bytes, from, to, true, data[1] % 4);
    convert_charset(converted, to, from);
    return 0;
}
