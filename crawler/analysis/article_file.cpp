/*
 * Stores article text in files named after the title, and lets a caller find out whether a text is
 * already there. Writing and searching both work on raw bytes with the same CR LF ending, so the
 * two must change together. The digest identifies a text by its length and hash, independently of
 * the files.
 */
#include "crawler/analysis/article_file.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "common/text/charset.h"

namespace sitecrawler {

namespace {
const std::string extension = ".txt";
// English and numeric titles reduce to nothing; ".txt" alone would be hidden and shared by all.
const std::string untitled_name = "无标题";

// Every byte of a multi-byte UTF-8 character is 0x80 or above, so this test never removes part of
// one. The parameter must be unsigned: as negative values those bytes would fall below 0x20.
bool is_dropped(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || byte == '/';
}

std::string without_dropped_bytes(const std::string& utf8) {
    std::string kept;
    kept.reserve(utf8.size());
    for (unsigned char byte : utf8) {
        if (!is_dropped(byte))
            kept += static_cast<char>(byte);
    }
    return kept;
}

// Cut to at most `limit` bytes without splitting a UTF-8 sequence.
std::string cut_at_character(std::string utf8, std::size_t limit) {
    if (utf8.size() <= limit)
        return utf8;
    // utf8[end] is the first byte to go. While it is a continuation byte the cut moves back to the
    // character's lead byte: with limit 251 and three-byte characters it goes from 251 to 249,
    // leaving 83 whole characters.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    utf8.resize(end);
    return utf8;
}
} // namespace

std::filesystem::path article_file_path(const std::filesystem::path& folder, const Text& title,
                                        const std::optional<Text>& originality) {
    std::string name = without_dropped_bytes(gbk_to_utf8(title));
    // Tested before the ratio is put in front, since afterwards the name could no longer be empty.
    if (name.empty())
        name = untitled_name;
    if (originality)
        name = without_dropped_bytes(gbk_to_utf8("原创度"_gbk + *originality)) + name;
    name = cut_at_character(std::move(name), max_file_name_bytes - extension.size());
    return folder / (name + extension);
}

bool append_line_to_file(const std::filesystem::path& path, const Text& text) {
    // The error is ignored because a folder that is still missing makes the open below fail, and
    // that is reported.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    // Binary mode keeps the CR LF exactly as written on platforms that translate line ends.
    std::ofstream file(path, std::ios::binary | std::ios::app);
    if (!file)
        return false;
    file << text << "\r\n";
    file.close(); // a full disk may only show when the last buffer goes out
    return !file.fail();
}

bool file_holds_line(const std::filesystem::path& path, const Text& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::string held{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return held.find(text + "\r\n") != std::string::npos;
}

Text article_digest(const Text& text) {
    // The XOR must come before the multiplication, as FNV-1a defines it. Unsigned overflow wraps
    // modulo 2^64, which the hash relies on.
    std::uint64_t hash = 14695981039346656037ULL;
    for (unsigned char byte : text) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    }
    static constexpr char digits[] = "0123456789abcdef";
    Text digest = std::to_string(text.size()) + ":";
    // Starts at the highest four bits and keeps leading zeros, so the hash part has 16 digits.
    for (int shift = 60; shift >= 0; shift -= 4)
        digest += digits[(hash >> shift) & 0xF];
    return digest;
}

} // namespace sitecrawler
