/*
 * Renders a table as CSV text in memory and saves it in one replacement of the target. Cells turn
 * from GBK into UTF-8 before csv_field sees them, so guarding and quoting work on the bytes that
 * reach the file.
 */
#include "crawler/results/csv_writer.h"

#include <algorithm>

#include "common/text/charset.h"
#include "crawler/results/file_replace.h"

namespace sitecrawler {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Needs a non-empty text because of front(); starts_like_formula returns early for an empty one.
// "-3.5" and "+7" are numbers, while "-", "1.2.3" and "1e5" are not.
bool is_plain_number(std::string_view text) {
    std::size_t at = (text.front() == '+' || text.front() == '-') ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

bool starts_like_formula(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const std::string_view triggers = "=+-@\t\r";
    return triggers.find(text.front()) != std::string_view::npos && !is_plain_number(text);
}

void append_line(std::string& out, const TextList& cells) {
    for (std::size_t column = 0; column < cells.size(); ++column) {
        if (column > 0) {
            out += ',';
        }
        out += csv_field(gbk_to_utf8(cells[column]));
    }
    out += "\r\n";
}

} // namespace

std::string csv_field(std::string_view utf8) {
    std::string text;
    // The apostrophe goes in before the quoting test, so it ends up inside the quotes: =A1,B1 is
    // written as "'=A1,B1".
    if (starts_like_formula(utf8)) {
        text += '\'';
    }
    text += utf8;
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        // A quote inside the field is doubled, so that it does not end the field: 5" becomes
        // "5""".
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

std::string csv_content(const TextList& titles, const std::vector<TextList>& rows) {
    std::string out(byte_order_mark);
    append_line(out, titles);
    for (const TextList& row : rows) {
        append_line(out, row);
    }
    return out;
}

ExportOutcome save_csv(const std::filesystem::path& file, const TextList& titles,
                       const std::vector<TextList>& rows) {
    return write_file_replacing(file, csv_content(titles, rows));
}

} // namespace sitecrawler
