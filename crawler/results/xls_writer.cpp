/*
 * Keeps a grid of GBK texts row after row in one vector and turns it into a flat sequence of
 * little-endian records. The grid is shaped and filled first; to_bytes() then measures the stream,
 * allocates it once and fills it through a cursor. Measuring and writing must agree byte for byte,
 * since the cursor checks no bounds.
 */
#include "crawler/results/xls_writer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "common/text/charset.h"
#include "crawler/results/file_replace.h"

namespace sitecrawler {

namespace {

constexpr std::uint16_t record_bof = 0x0809;
constexpr std::uint16_t record_codepage = 0x0042;
constexpr std::uint16_t record_label = 0x0204;
constexpr std::uint16_t record_blank = 0x0201;
constexpr std::uint16_t record_eof = 0x000A;
constexpr std::uint16_t sheet_type_worksheet = 0x0010;
constexpr std::uint16_t codepage_gbk = 936;
constexpr std::uint16_t blank_format = 0x0017;

// Whole record sizes, including the four bytes of the type and length words. The length words
// written in to_bytes() leave those four out: a blank is 10 here and 6 there.
constexpr std::size_t bof_size = 12;
constexpr std::size_t codepage_size = 6;
constexpr std::size_t label_header_size = 12;
constexpr std::size_t blank_size = 10;
constexpr std::size_t eof_size = 4;

// Appends little-endian words at a cursor into a buffer sized in advance.
class WordCursor {
public:
    explicit WordCursor(char* at) : at_(at) {}
    // Keeps the low 16 bits only, low byte first: 936 (0x03A8) becomes A8 03.
    void word(std::size_t value) {
        at_[0] = static_cast<char>(value & 0xFF);
        at_[1] = static_cast<char>((value >> 8) & 0xFF);
        at_ += 2;
    }
    void bytes(const char* data, std::size_t size) {
        std::copy_n(data, size, at_);
        at_ += size;
    }
    char* at() const { return at_; }

private:
    char* at_;
};

bool is_gbk_lead(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// Shared by stream_size() and to_bytes(), so that a cut label is counted and written at the same
// length.
std::size_t label_length(const Text& text) {
    return text.size() <= XlsWriter::max_label_bytes
               ? text.size()
               : gbk_prefix_length(text, XlsWriter::max_label_bytes);
}

// One row holding "ab" and an empty cell takes 22 + 14 + 10 = 46 bytes.
std::size_t stream_size(const std::vector<Text>& cells) {
    std::size_t size = bof_size + codepage_size + eof_size;
    for (const Text& text : cells) {
        size += text.empty() ? blank_size : label_header_size + label_length(text);
    }
    return size;
}

} // namespace

// Walks from the start, because a trail byte can look like a lead byte. With a limit of 255, 200
// two-byte characters give 254; a lead byte that ends the text counts as one byte.
std::size_t gbk_prefix_length(std::string_view text, std::size_t limit) {
    std::size_t length = 0;
    while (length < text.size()) {
        const bool pair =
            is_gbk_lead(static_cast<unsigned char>(text[length])) && length + 1 < text.size();
        const std::size_t next = length + (pair ? 2 : 1);
        if (next > limit) {
            break;
        }
        length = next;
    }
    return length;
}

void XlsWriter::set_rows(std::size_t rows) {
    rows_ = rows;
    cells_.resize(rows_ * columns_);
}

void XlsWriter::set_columns(std::size_t columns) {
    if (columns == columns_) {
        return;
    }
    // Another width changes where each later row begins, so the cells move to a new grid: from 2
    // to 3 columns, row 1 column 0 goes from index 2 to 3.
    std::vector<Text> cells(rows_ * columns);
    const std::size_t kept = std::min(columns, columns_);
    for (std::size_t row = 0; row < rows_; ++row) {
        for (std::size_t column = 0; column < kept; ++column) {
            cells[row * columns + column] = std::move(cells_[row * columns_ + column]);
        }
    }
    cells_ = std::move(cells);
    columns_ = columns;
}

void XlsWriter::set_cell(std::size_t row, std::size_t column, Text text) {
    // Both indices are tested, since in a 2-column grid row 0 column 2 would otherwise land on row
    // 1 column 0.
    if (row < rows_ && column < columns_) {
        cells_[row * columns_ + column] = std::move(text);
    }
}

const Text& XlsWriter::cell(std::size_t row, std::size_t column) const {
    static const Text outside;
    return row < rows_ && column < columns_ ? cells_[row * columns_ + column] : outside;
}

Text XlsWriter::size_problem() const {
    if (rows_ > max_rows) {
        return "导出失败：共 "_gbk + std::to_string(rows_) +
               " 行（含标题行），超过 .xls 文件最多 65536 行的限制，请保存为 .xlsx 文件"_gbk;
    }
    if (columns_ > max_columns) {
        return "导出失败：超过 .xls 文件最多 256 列的限制，请保存为 .xlsx 文件"_gbk;
    }
    return {};
}

Bytes XlsWriter::to_bytes() const {
    if (!size_problem().empty()) {
        return {};
    }
    Bytes stream(stream_size(cells_), '\0');
    WordCursor out(stream.data());
    for (std::size_t word :
         {std::size_t{record_bof}, std::size_t{8}, std::size_t{0x0000},
          std::size_t{sheet_type_worksheet}, std::size_t{0x0000}, std::size_t{0x0000}}) {
        out.word(word);
    }
    out.word(record_codepage);
    out.word(2);
    out.word(codepage_gbk);
    for (std::size_t row = 0; row < rows_; ++row) {
        for (std::size_t column = 0; column < columns_; ++column) {
            const Text& text = cells_[row * columns_ + column];
            if (text.empty()) {
                out.word(record_blank);
                out.word(6);
                out.word(row);
                out.word(column);
                out.word(blank_format);
                continue;
            }
            const std::size_t length = label_length(text);
            out.word(record_label);
            out.word(8 + length);
            out.word(row);
            out.word(column);
            out.word(0x0000);
            out.word(length);
            out.bytes(text.data(), length);
        }
    }
    out.word(record_eof);
    out.word(0x0000);
    return stream;
}

ExportOutcome XlsWriter::save(const std::filesystem::path& file) const {
    // Tested before the replacement, because to_bytes() gives an empty stream for such a grid and
    // that would become the file.
    if (Text problem = size_problem(); !problem.empty()) {
        return {false, std::move(problem)};
    }
    return write_file_replacing(file, to_bytes());
}

} // namespace sitecrawler
