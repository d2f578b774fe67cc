/*
 * Turns the bytes of a text file into distinct http or https URLs in GBK, and notes the lines that
 * gave none. read_url_list checks the file's size and kind before loading it, then hands the bytes
 * to parse_url_list. That settles the encoding once for the whole text before splitting it, so a
 * line is not judged by its own bytes. No state is kept between calls.
 */
#include "crawler/crawl/url_list.h"

#include <fstream>
#include <iterator>
#include <unordered_set>

#include "common/net/url_parts.h"
#include "common/text/charset.h"
#include "crawler/crawl/host.h"

namespace sitecrawler {

namespace {
// Far beyond any list a user checks; a larger file is no list.
constexpr std::uintmax_t max_list_bytes = 64ull << 20;

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// Whether `bytes` are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool is_valid_utf8(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        std::size_t trail = 0;
        unsigned min_second = 0x80;
        unsigned max_second = 0xBF;
        if (lead < 0x80) {
            ++at;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2;
            // Only the second byte has a narrower range: after 0xE0 a value below 0xA0 would be an
            // overlong form, after 0xED one above 0x9F a surrogate.
            min_second = lead == 0xE0 ? 0xA0 : 0x80;
            max_second = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3;
            min_second = lead == 0xF0 ? 0x90 : 0x80;
            max_second = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            // Stray trail bytes and 0xC0 or 0xC1, which could only start overlong forms, end here,
            // as do leads above 0xF4.
            return false;
        }
        // The last trail byte sits at at + trail and must exist: a three-byte lead at index 4 of 6
        // bytes gives 4 + 2 >= 6, a cut-off character.
        if (at + trail >= bytes.size())
            return false;
        for (std::size_t i = 1; i <= trail; ++i) {
            const auto c = static_cast<unsigned char>(bytes[at + i]);
            const unsigned low = i == 1 ? min_second : 0x80;
            const unsigned high = i == 1 ? max_second : 0xBF;
            if (c < low || c > high)
                return false;
        }
        at += trail + 1;
    }
    return true;
}

Text as_gbk(std::string_view bytes) {
    if (bytes.starts_with(utf8_bom))
        return utf8_to_gbk(bytes.substr(utf8_bom.size()));
    return is_valid_utf8(bytes) ? utf8_to_gbk(bytes) : Text(bytes);
}

// '\r' is here so that lines ending in CR LF lose it; '\n' never reaches this, as the text is
// split on it.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && is_blank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && is_blank(line.back()))
        line.remove_suffix(1);
    return line;
}

// An address the crawl can request: its own http or https scheme and a host.
bool is_web_url(const Text& line) {
    if (web_scheme_of(line) == WebScheme::none)
        return false;
    const std::optional<UrlParts> parts = split_url(line);
    return parts && !parts->host.empty();
}
} // namespace

UrlList parse_url_list(std::string_view bytes) {
    const Text text = as_gbk(bytes);
    UrlList list;
    std::unordered_set<Text> listed;
    std::size_t start = 0;
    // With "a\nb" the passes start at 0 and 2; the second finds no '\n', ends at 3 and sets start
    // to 4, past the size. The number also counts skipped lines, so it matches the file.
    for (int number = 1; start <= text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const Text line(trimmed(std::string_view(text).substr(start, end - start)));
        start = end + 1;
        if (line.empty() || line.starts_with('#'))
            continue;
        if (!is_web_url(line)) {
            list.problems.push_back({UrlListProblem::Kind::not_web_url, number, line});
            continue;
        }
        // Duplicates are compared in normalised form, while the problem entry keeps the line as it
        // was written.
        Text url = normal_url(line);
        if (!listed.insert(url).second) {
            list.problems.push_back({UrlListProblem::Kind::duplicate, number, line});
            continue;
        }
        list.urls.push_back(std::move(url));
    }
    return list;
}

std::optional<UrlList> read_url_list(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // The limit is checked before anything is read; a file of exactly 67108864 bytes still passes.
    if (error || size > max_list_bytes || !std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return parse_url_list(bytes);
}

} // namespace sitecrawler
