/*
 * Reads and writes files byte for byte through binary streams, and counts a substring by repeated
 * searches.
 */
#include "tests/support/files.h"

#include <fstream>
#include <iterator>

std::string read_whole_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_whole_file(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Searching on from at + 1, not past the hit, counts overlaps: "aa" in "aaa" gives 2.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
