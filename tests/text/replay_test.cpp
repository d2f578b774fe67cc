// Replays the seed pages of corpus/ and deterministic mutations of them through the parsers of
// outside input: none may crash, hang or give text with a NUL.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "common/text/charset.h"
#include "common/text/charset_convert.h"
#include "common/text/html_text.h"
#include "common/text/regex.h"

namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> seeds() {
    std::vector<std::string> pages;
    // This takes in every entry of the folder, so patterns.txt is fed as a page too.
    for (const auto& entry : std::filesystem::directory_iterator(TEXT_CORPUS_DIR))
        pages.push_back(read_file(entry.path()));
    return pages;
}

TextList patterns() {
    TextList lines;
    std::istringstream in(read_file(std::filesystem::path(TEXT_CORPUS_DIR) / "patterns.txt"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Flips, inserts and cuts bytes at positions from a fixed-seed generator.
std::string mutated(const std::string& page, std::minstd_rand& random) {
    std::string result = page;
    // Gives one to eight edits.
    const int edits = 1 + static_cast<int>(random() % 8);
    // A cut at position 0 empties the text; stopping then avoids a remainder by zero in the next
    // line.
    for (int i = 0; i < edits && !result.empty(); ++i) {
        const std::size_t at = random() % result.size();
        switch (random() % 3) {
        case 0:
            result[at] = static_cast<char>(random() % 256);
            break;
        case 1:
            // The literal has exactly 11 bytes before its terminator, so the index never picks the
            // NUL. Keep the two in step when adding one.
            result.insert(at, 1, "<>\"'&=/!-\x81\xff"[random() % 11]);
            break;
        default:
            result.resize(at);
        }
    }
    return result;
}

void feed(const std::string& input, const TextList& patterns) {
    // The raw bytes are read as GBK whatever the seed's charset, then the same page is tried
    // converted.
    EXPECT_EQ(html_to_text(input).find('\0'), std::string::npos);
    EXPECT_EQ(html_to_text(utf8_to_gbk(input)).find('\0'), std::string::npos);
    // Going back to GBK cannot lengthen the text: ASCII stays one byte, and other characters need
    // at least two in UTF-8 but at most two in GBK.
    EXPECT_LE(utf8_to_gbk(gbk_to_utf8(input)).size(), gbk_to_utf8(input).size());
    // The results are dropped: these calls only have to return.
    convert_charset(input);
    convert_charset(input, "GBK", "UTF-8", true, 3);
    convert_charset(input, "unicode", "BIG5");
    Regex regex;
    for (const Text& pattern : patterns) {
        if (regex.regex_create(pattern, input)) {
            // Runs from 0 to one past the last match, so an invalid index is tried on both sides.
            for (int i = 0; i <= regex.regex_match_count() + 1; ++i) {
                int position = 0;
                const Text match = regex.regex_match_text(i, true, &position);
                const auto at = static_cast<std::size_t>(position);
                // An invalid index gives empty text and position -1, which turns into a huge
                // offset; testing for empty first keeps compare from throwing. For a real match
                // the subject must hold its text at that very position.
                EXPECT_TRUE(match.empty() || input.compare(at, match.size(), match) == 0);
                regex.regex_submatch(i, 1, true, &position);
            }
            regex.regex_replace(input, "[$1$&$$]");
        }
    }
    regex.regex_create(input, input); // the page as a pattern: mostly a bad one
}

TEST(Replay, SeedPagesAndTheirMutations) {
    const TextList all_patterns = patterns();
    // The fixed seed makes runs repeatable. One generator serves all pages in turn, so a page
    // added to the corpus changes the mutations of those after it.
    std::minstd_rand random(20240503);
    for (const std::string& seed : seeds()) {
        feed(seed, all_patterns);
        // Mutations use two patterns only, which saves time over 30 rounds for each seed. The list
        // must have at least three lines, as the index is not checked.
        for (int i = 0; i < 30; ++i)
            feed(mutated(seed, random), {all_patterns[0], all_patterns[2]});
    }
}

} // namespace
