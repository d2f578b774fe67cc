#pragma once
// The spreadsheet writer of the ".xls" export: a grid of GBK texts saved as a BIFF worksheet
// stream. The file is BOF, CODEPAGE (936, so that readers other than a Chinese Excel know the
// labels are GBK), one LABEL per non-empty cell or BLANK per empty cell row after row, then EOF.
#include <cstddef>
#include <filesystem>
#include <vector>

#include "crawler/results/export.h"

namespace sitecrawler {

class XlsWriter {
public:
    // The record format counts rows and columns in 16-bit words, and readers of this stream
    // version stop at 65,536 rows and 256 columns.
    static constexpr std::size_t max_rows = 65536;
    static constexpr std::size_t max_columns = 256;
    // A LABEL holds at most 255 bytes of text: the format's limit for a cell string, which Excel
    // enforces (xlrd reads up to the 16-bit length word). A longer text is cut at a character
    // boundary; the .xlsx export keeps such texts whole.
    static constexpr std::size_t max_label_bytes = 255;

    void set_rows(std::size_t rows);
    void set_columns(std::size_t columns);
    // A cell outside the grid is ignored.
    void set_cell(std::size_t row, std::size_t column, Text text);

    std::size_t rows() const { return rows_; }
    std::size_t columns() const { return columns_; }
    const Text& cell(std::size_t row, std::size_t column) const;

    // Empty when the grid fits the format, else the message for the user (GBK).
    Text size_problem() const;
    // The whole stream; empty when the grid does not fit (see size_problem()).
    Bytes to_bytes() const;
    // Replaces `file` with the stream. Refuses, writing nothing, a grid that does not fit.
    ExportOutcome save(const std::filesystem::path& file) const;

private:
    std::size_t rows_ = 0;
    std::size_t columns_ = 0;
    std::vector<Text> cells_; // row after row
};

// The number of leading bytes of a GBK text that fit `limit` without splitting a character.
std::size_t gbk_prefix_length(std::string_view text, std::size_t limit);

} // namespace sitecrawler
