/*
 * Converts single values between the GBK of the callers and the UTF-8 of the database, and reads
 * result columns as text or as counts. Text going either way takes a shortcut when it is plain
 * ASCII. The column readers choose the conversion by the type SQLite reports for the stored value,
 * and the row reader applies the text one to each column of each row.
 */
#include "crawler/store/store_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/text/charset.h"

namespace sitecrawler {

namespace {
bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The form is whichever of fixed and exponent notation is shorter, fixed on a tie: 300 gives
// "300", but 100000 gives "1e+05".
Text real_as_text(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? Text(buffer, end) : Text();
}
} // namespace

std::string db_text_from_gbk(const Text& gbk) {
    return is_ascii(gbk) ? gbk : gbk_to_utf8(gbk);
}

Text gbk_from_db_text(std::string_view utf8) {
    return is_ascii(utf8) ? Text(utf8) : utf8_to_gbk(utf8);
}

Text column_as_text(sqlite3_stmt* statement, int index) {
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return std::to_string(sqlite3_column_int64(statement, index));
    case SQLITE_FLOAT:
        return real_as_text(sqlite3_column_double(statement, index));
    default: {
        // Null for a value of length zero, hence the check before the view is built.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, index));
        const int length = sqlite3_column_bytes(statement, index);
        Text text = bytes ? gbk_from_db_text(std::string_view(bytes, length)) : Text();
        // A Text holds no NUL: a stored value is cut where one would begin.
        return text.substr(0, text.find('\0'));
    }
    }
}

std::vector<TextList> rows_as_text(StatementUse& use, bool& ran) {
    std::vector<TextList> rows;
    const int columns = use.get() ? sqlite3_column_count(use.get()) : 0;
    int rc = use.step();
    for (; rc == SQLITE_ROW; rc = use.step()) {
        TextList& row = rows.emplace_back();
        for (int column = 0; column < columns; ++column)
            row.push_back(column_as_text(use.get(), column));
    }
    ran = rc == SQLITE_DONE;
    return rows;
}

// A number stored as text, such as "12", gives 0 too: the type is looked at, not the content.
long long column_as_number(sqlite3_stmt* statement, int index) {
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(statement, index);
    case SQLITE_FLOAT: {
        // The bound lies just below 2^63 (about 9.223e18), because casting a double outside the
        // range of long long is undefined. So -2.7 gives -2, and 1e19 gives 0.
        const double value = sqlite3_column_double(statement, index);
        // Cut towards zero; what no integer holds counts as no number.
        return std::isfinite(value) && std::fabs(value) < 9.2e18 ? static_cast<long long>(value)
                                                                 : 0;
    }
    default: // the columns read here are counts: anything else is no number
        return 0;
    }
}

} // namespace sitecrawler
