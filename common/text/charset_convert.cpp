/*
 * Conversion goes through UTF-32LE: one iconv descriptor decodes the source into it and a second
 * encodes it for the target. Both passes share the loop in run_iconv, and each supplies a callback
 * that decides what replaces bad input and how far to skip. Names are resolved first, because the
 * resolved family picks the byte-order mark to strip or prepend and tells whether a direct GBK and
 * UTF-8 routine can replace the two passes. An unusable name at any stage ends in empty bytes.
 */
#include "common/text/charset_convert.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "common/text/charset.h"

namespace {

enum class Family { other, utf8, gbk, utf16le, utf16be };

// An empty `iconv_name` marks a refused name, which the caller checks before opening anything.
struct Charset {
    std::string iconv_name;
    Family family = Family::other;
};

Charset charset_named(std::string_view name) {
    std::string lower = to_lower_ascii(name);
    if (lower == "utf-8" || lower == "utf8")
        return {"UTF-8", Family::utf8};
    if (lower == "gbk" || lower == "gb2312" || lower == "cp936" || lower == "windows-936" ||
        lower == "x-gbk" || lower == "ms936")
        return {"CP936", Family::gbk};
    if (lower == "unicode" || lower == "utf-16" || lower == "utf-16le")
        return {"UTF-16LE", Family::utf16le};
    if (lower == "unicodefffe" || lower == "utf-16be")
        return {"UTF-16BE", Family::utf16be};
    if (lower.find('/') != std::string::npos) // iconv's suffixes would change the error handling
        return {};
    // Other names go to iconv unchanged, so iconv_open decides whether they exist.
    return {std::string(name), Family::other};
}

std::string_view byte_order_mark(Family family) {
    switch (family) {
    case Family::utf8:
        return "\xEF\xBB\xBF";
    case Family::utf16le:
        return "\xFF\xFE";
    case Family::utf16be:
        return "\xFE\xFF";
    default:
        return {};
    }
}

struct IconvCloser {
    void operator()(void* handle) const { iconv_close(static_cast<iconv_t>(handle)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle open_iconv(const std::string& to, const std::string& from) {
    const iconv_t handle = iconv_open(to.c_str(), from.c_str());
    // iconv_open reports failure as -1, not null. Turning it into null lets callers test the
    // handle and keeps the closer from running on it.
    if (handle == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    return IconvHandle(handle);
}

// Runs `handle` over `input` into `output`. `on_bad_input` is told of an invalid (EILSEQ) or
// cut-off (EINVAL) sequence, may append a replacement and gives the bytes to skip (at least 1), so
// the loop always moves on.
template <typename OnBadInput>
void run_iconv(void* handle, std::string_view input, std::string& output, OnBadInput on_bad_input) {
    const auto cd = static_cast<iconv_t>(handle);
    char* in = const_cast<char*>(input.data());
    std::size_t in_left = input.size();
    std::size_t used = output.size();
    // Only a first guess, since E2BIG enlarges it: 10 bytes of input into an empty output start
    // with 36 bytes of room.
    output.resize(used + input.size() * 2 + 16);
    while (true) {
        // Taken anew each round because a resize may have moved the buffer.
        char* out = output.data() + used;
        std::size_t out_left = output.size() - used;
        const std::size_t status = in_left == 0 ? iconv(cd, nullptr, nullptr, &out, &out_left)
                                                : iconv(cd, &in, &in_left, &out, &out_left);
        // iconv advances `out` even when it fails, so whatever it wrote before the error counts as
        // used.
        used = output.size() - out_left;
        if (status != static_cast<std::size_t>(-1) && in_left == 0) {
            break;
        } else if (status == static_cast<std::size_t>(-1) && errno == E2BIG) {
            // `in` and `in_left` already stand past the converted part, so the next round resumes
            // there and repeats nothing.
            output.resize(output.size() * 2);
        } else if (status == static_cast<std::size_t>(-1) && (errno == EILSEQ || errno == EINVAL)) {
            // Cut to the bytes really written, so that what the callback appends follows the
            // converted text directly.
            output.resize(used);
            const int error = errno;
            // The upper bound keeps `in_left` from wrapping below zero: a skip of 4 with 2 bytes
            // left becomes 2.
            const std::size_t skipped =
                std::clamp<std::size_t>(on_bad_input(error, in_left, output), 1, in_left);
            in += skipped;
            in_left -= skipped;
            used = output.size();
            output.resize(used + in_left * 2 + 16);
        } else if (status == static_cast<std::size_t>(-1)) {
            break; // no other error is documented; stop rather than loop
        }
    }
    output.resize(used);
}

// U+FFFD with its low byte first. The explicit length is needed because the literal holds NUL
// bytes, at which a plain conversion would stop.
constexpr std::string_view utf32_replacement{"\xFD\xFF\x00\x00", 4};
constexpr std::string_view utf32_question_mark{"?\x00\x00\x00", 4};

std::string decode_to_utf32(void* decoder, std::string_view bytes) {
    std::string utf32;
    run_iconv(decoder, bytes, utf32, [](int error, std::size_t left, std::string& out) {
        out.append(utf32_replacement); // a cut-off tail is one character, the rest one byte each
        return error == EINVAL ? left : std::size_t{1};
    });
    return utf32;
}

std::string encode_from_utf32(void* encoder, std::string_view utf32) {
    std::string encoded;
    run_iconv(encoder, utf32, encoded, [encoder](int, std::size_t, std::string& out) {
        std::string mark; // '?' in the target charset; nothing when even that has no form
        // The inner run uses the same descriptor as the outer one. Its own callback appends
        // nothing and skips the whole four-byte mark, so the nesting goes no deeper.
        run_iconv(encoder, utf32_question_mark, mark,
                  [](int, std::size_t, std::string&) { return std::size_t{4}; });
        out.append(mark);
        // One UTF-32 character is four bytes; any other step would leave the rest of the input
        // misaligned.
        return std::size_t{4};
    });
    return encoded;
}

std::string_view without_byte_order_mark(std::string_view bytes, Family family) {
    const std::string_view mark = byte_order_mark(family);
    if (!mark.empty() && bytes.starts_with(mark))
        bytes.remove_prefix(mark.size());
    return bytes;
}

// Invalid input becomes U+FFFD, characters the target lacks become '?', a UTF-8 or UTF-16 result
// starts with its byte-order mark. Empty bytes for an unknown charset.
Bytes convert_between_charsets(std::string_view bytes, std::string_view from, std::string_view to) {
    const Charset source = charset_named(from);
    const Charset target = charset_named(to);
    if (source.iconv_name.empty() || target.iconv_name.empty())
        return {};
    const IconvHandle decoder = open_iconv("UTF-32LE", source.iconv_name);
    const IconvHandle encoder = open_iconv(target.iconv_name, "UTF-32LE");
    if (!decoder || !encoder)
        return {};
    // Stripped before the empty check, so a source holding nothing but its mark gives empty bytes
    // instead of a lone target mark.
    bytes = without_byte_order_mark(bytes, source.family);
    if (bytes.empty())
        return {};
    Bytes result(byte_order_mark(target.family));
    if (source.family == Family::utf8 && target.family == Family::gbk)
        return result + utf8_to_gbk(bytes);
    if (source.family == Family::gbk && target.family == Family::utf8)
        return result + gbk_to_utf8(bytes);
    // Equal charsets come this way too: UTF-8 to UTF-8 is decoded and encoded again, which
    // replaces invalid bytes.
    return result + encode_from_utf32(encoder.get(), decode_to_utf32(decoder.get(), bytes));
}
} // namespace

Bytes convert_charset(std::string_view bytes, std::string_view from, std::string_view to, bool skip,
                      int skip_count) {
    Bytes result =
        convert_between_charsets(bytes, from.empty() ? "UTF-8" : from, to.empty() ? "GBK" : to);
    // The count is in bytes of the result, mark included: "ab" to "unicode" gives 6 bytes, and
    // skipping 2 leaves the 4 of the text. A count past the end empties the result; a negative one
    // is ignored.
    if (skip && skip_count > 0)
        result.erase(0, std::min(result.size(), static_cast<std::size_t>(skip_count)));
    return result;
}
