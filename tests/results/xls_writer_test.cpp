/*
 * Checks the bytes of XlsWriter record by record against records built by small helpers. A file is
 * an 18-byte head (BOF and CODEPAGE), the cells row by row, and a 4-byte EOF, so the tests of a
 * single cell cut it out from offset 18. The rest covers the cutting of long GBK text, cells that
 * survive a change of columns, and the size limits.
 */
#include "crawler/results/xls_writer.h"

#include <gtest/gtest.h>

#include "tests/results/results_files.h"

using namespace sitecrawler;

namespace {

// Little-endian words, then raw bytes: one record as it must appear in the file.
std::string record(std::initializer_list<unsigned> words, const std::string& text = {}) {
    std::string bytes;
    for (unsigned word : words) {
        // Low byte first: 0x0204 becomes 04 02. Bits above the sixteenth are lost, so each word
        // must fit two bytes.
        bytes += static_cast<char>(word & 0xFF);
        bytes += static_cast<char>(word >> 8);
    }
    return bytes + text;
}

std::string label(unsigned row, unsigned column, const std::string& text) {
    // The length word counts the four words after it, 8 bytes, plus the text: "a" gives 9, with 1
    // as its own text length.
    const auto n = static_cast<unsigned>(text.size());
    return record({0x0204, 8 + n, row, column, 0x0000, n}, text);
}

std::string blank(unsigned row, unsigned column) {
    // Three words follow the length, hence 6; there is no text.
    return record({0x0201, 6, row, column, 0x0017});
}

XlsWriter writer_of(const std::vector<TextList>& grid) {
    XlsWriter writer;
    // The size comes first, because set_cell drops a cell outside the table. The width is that of
    // the first row, so the grid's rows should be equally long.
    writer.set_rows(grid.size());
    writer.set_columns(grid.empty() ? 0 : grid.front().size());
    for (std::size_t row = 0; row < grid.size(); ++row) {
        for (std::size_t column = 0; column < grid[row].size(); ++column) {
            writer.set_cell(row, column, grid[row][column]);
        }
    }
    return writer;
}

TEST(XlsWriter, ThreeByFiveListGivesBofCodepageTwentyCellsEof) {
    const std::vector<TextList> grid = {
        {"\xD0\xF2\xBA\xC5", "\xC1\xB4\xBD\xD3", "\xCA\xD5\xC2\xBC\xD7\xB4\xCC\xAC",
         "\xBF\xEC\xD5\xD5", "\xD7\xB4\xCC\xAC\xC2\xEB"}, // 序号 链接 收录状态 快照 状态码
        {"1", "http://a.cn/", "\xD2\xD1\xCA\xD5\xC2\xBC", "2026-12-30", "200"},
        {"2", "http://a.cn/x", "", "", "404"},
        {"3", "http://a.cn/y", "", "", ""},
    };
    // BOF and CODEPAGE spelled out once, byte by byte.
    std::string expected("\x09\x08\x08\x00\x00\x00\x10\x00\x00\x00\x00\x00"
                         "\x42\x00\x02\x00\xA8\x03",
                         18);
    // L stands for a label and B for a blank; each B matches an empty string in the grid.
    const char* const kinds[4][5] = {{"L", "L", "L", "L", "L"},
                                     {"L", "L", "L", "L", "L"},
                                     {"L", "L", "B", "B", "L"},
                                     {"L", "L", "B", "B", "B"}};
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned column = 0; column < 5; ++column) {
            expected += kinds[row][column][0] == 'L' ? label(row, column, grid[row][column])
                                                     : blank(row, column);
        }
    }
    expected += record({0x000A, 0x0000});

    EXPECT_EQ(writer_of(grid).to_bytes(), expected);
}

TEST(XlsWriter, EmptyCellIsBlankNotEmptyLabel) {
    // Ten bytes are the whole blank record: 4 of type and length, then 6 of body.
    EXPECT_EQ(writer_of({{""}}).to_bytes().substr(18, 10), blank(0, 0));
}

// The limit is in bytes, yet a two-byte character is not split: after 254 letters it would end at
// 256, so 254 bytes are written; after 253 it ends at 255 and stays.
TEST(XlsWriter, LabelLengthWordIsEightPlusTextBytes) {
    struct Case {
        Text text;
        std::size_t written; // bytes of the text in the record
    };
    const Case cases[] = {
        {"a", 1},
        {"\xD6\xD0", 2},                           // one GBK character
        {std::string(255, 'x'), 255},              // the label limit
        {std::string(300, 'x'), 255},              // cut at the limit
        {std::string(254, 'x') + "\xD6\xD0", 254}, // the character would cross it: left out
        {std::string(253, 'x') + "\xD6\xD0", 255},
    };
    for (const Case& c : cases) {
        const Bytes bytes = writer_of({{c.text}}).to_bytes();
        const std::string expected = label(0, 0, c.text.substr(0, c.written));
        EXPECT_EQ(bytes.substr(18, bytes.size() - 18 - 4), expected) << c.text.size();
    }
}

// With "a" and a two-byte character, limit 2 gives 1, since the character would end at 3; limit 3
// takes both.
TEST(XlsWriter, GbkPrefixNeverSplitsACharacter) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::size_t length;
    };
    const Case cases[] = {
        {"abc", 2, 2},    {"a\xD6\xD0", 2, 1}, {"a\xD6\xD0", 3, 3}, {"\xD6\xD0\xCE\xC4", 3, 2},
        {"ab\xD6", 3, 3}, // a lone lead byte at the end
        {"", 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gbk_prefix_length(c.text, c.limit), c.length) << c.text;
    }
}

TEST(XlsWriter, ColumnsSetAfterCellsKeepThem) {
    XlsWriter writer;
    writer.set_rows(2);
    writer.set_columns(2);
    writer.set_cell(1, 1, "kept");
    // Rows are 0 and 1, so this cell is dropped without growing the table, and reading it back
    // gives an empty text.
    writer.set_cell(2, 0, "outside");
    writer.set_columns(3);
    EXPECT_EQ(writer.cell(1, 1), "kept");
    EXPECT_EQ(writer.cell(2, 0), "");
    EXPECT_EQ(writer.rows(), 2u);
}

TEST(XlsWriter, RowLimitTable) {
    struct Case {
        std::size_t rows;
        bool fits;
    };
    for (const Case& c : {Case{65536, true}, Case{65537, false}}) {
        XlsWriter writer;
        writer.set_rows(c.rows);
        writer.set_columns(1);
        EXPECT_EQ(writer.size_problem().empty(), c.fits) << c.rows;
    }
    // The width alone is enough for a problem: an .xls sheet has 256 columns at most.
    XlsWriter wide;
    wide.set_columns(257);
    EXPECT_FALSE(wide.size_problem().empty());
}

} // namespace
