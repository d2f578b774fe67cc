/*
 * Runs a test's statement on a short-lived read-only connection and turns the SQLite values into
 * numbers or GBK text. Both public calls build a ReadConnection and then a ReadStatement on it;
 * this order matters, because destruction runs backwards and finalizes the statement before its
 * connection closes. Failures travel as null handles and result codes, without exceptions of their
 * own, and each call turns them into its own return value.
 */
#include "tests/support/database_query.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "common/text/charset.h"

namespace {
// A program holding the file (a checkpoint, the recovery of its log) is waited for this long.
constexpr int busy_wait_ms = 5000;

class ReadConnection {
public:
    explicit ReadConnection(const std::filesystem::path& db) {
        // Opened for reading only, the file is never created.
        if (sqlite3_open_v2(db.c_str(), &handle_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails, and it has to be closed
            // too. The null left behind marks the failure, and closing null in the destructor does
            // nothing.
            sqlite3_close_v2(handle_);
            handle_ = nullptr;
        } else {
            sqlite3_busy_timeout(handle_, busy_wait_ms);
        }
    }
    ~ReadConnection() { sqlite3_close_v2(handle_); }
    ReadConnection(const ReadConnection&) = delete;
    ReadConnection& operator=(const ReadConnection&) = delete;

    sqlite3* get() const { return handle_; }

private:
    sqlite3* handle_ = nullptr;
};

// True when `tail` holds no further statement (only blanks, semicolons or comments).
bool is_end_of_statements(sqlite3* handle, const char* tail) {
    sqlite3_stmt* next = nullptr;
    // Text without a statement prepares as OK with a null result: after "select 1; -- end" the
    // rest passes, after "select 1; select 2" it does not.
    const int rc = sqlite3_prepare_v2(handle, tail, -1, &next, nullptr);
    sqlite3_finalize(next);
    return rc == SQLITE_OK && next == nullptr;
}

// One statement that reads; null when the text does not prepare, holds more than one statement
// or would write.
class ReadStatement {
public:
    ReadStatement(sqlite3* handle, const Text& select) {
        const std::string sql = gbk_to_utf8(select);
        const char* tail = nullptr;
        // Empty text also prepares as OK but gives no statement, hence the separate null test
        // before the statement is asked whether it only reads.
        if (!handle ||
            sqlite3_prepare_v2(handle, sql.c_str(), static_cast<int>(sql.size()) + 1, &statement_,
                               &tail) != SQLITE_OK ||
            !statement_ || !sqlite3_stmt_readonly(statement_) ||
            !is_end_of_statements(handle, tail)) {
            sqlite3_finalize(statement_);
            statement_ = nullptr;
        }
    }
    ~ReadStatement() { sqlite3_finalize(statement_); }
    ReadStatement(const ReadStatement&) = delete;
    ReadStatement& operator=(const ReadStatement&) = delete;

    sqlite3_stmt* get() const { return statement_; }
    // For a refused statement the code is neither SQLITE_ROW nor SQLITE_DONE, so number() gives 0
    // and rows() false without a check of their own.
    int step() { return statement_ ? sqlite3_step(statement_) : SQLITE_MISUSE; }

private:
    sqlite3_stmt* statement_ = nullptr;
};

Text real_as_text(double value) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double:
    // 0.6667 stays "0.6667" and 300.0 becomes "300".
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? Text(buffer, end) : Text();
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
        // The pointer is null for a zero-length blob, so it is tested before a view is made of it.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, index));
        const int length = sqlite3_column_bytes(statement, index);
        Text text = bytes ? utf8_to_gbk(std::string_view(bytes, length)) : Text();
        // A Text holds no NUL: a stored value is cut where one would begin.
        return text.substr(0, text.find('\0'));
    }
    }
}

long long column_as_number(sqlite3_stmt* statement, int index) {
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(statement, index);
    case SQLITE_FLOAT: {
        // -2.7 becomes -2. The limit lies just below 2^63, about 9.22e18, because casting a double
        // outside the range of long long is undefined.
        const double value = sqlite3_column_double(statement, index);
        // Cut towards zero; what no integer holds counts as no number.
        return std::isfinite(value) && std::fabs(value) < 9.2e18 ? static_cast<long long>(value)
                                                                 : 0;
    }
    default:
        return 0;
    }
}
} // namespace

long long DatabaseQuery::number(const Text& select) const {
    const ReadConnection connection(db_);
    if (!connection.get())
        return -1;
    ReadStatement statement(connection.get(), select);
    return statement.step() == SQLITE_ROW ? column_as_number(statement.get(), 0) : 0;
}

bool DatabaseQuery::rows(const Text& select,
                         const std::function<bool(const TextList& columns)>& row) const {
    std::vector<TextList> all;
    // Declared outside the block because the outcome is needed after the statement and connection
    // are gone.
    int rc = SQLITE_MISUSE;
    {
        // The block closes the connection before the first callback, so a callback that writes the
        // file meets no lock of this read.
        const ReadConnection connection(db_);
        ReadStatement statement(connection.get(), select);
        const int columns = statement.get() ? sqlite3_column_count(statement.get()) : 0;
        for (rc = statement.step(); rc == SQLITE_ROW; rc = statement.step()) {
            TextList& columns_of_row = all.emplace_back();
            for (int column = 0; column < columns; ++column)
                columns_of_row.push_back(column_as_text(statement.get(), column));
        }
    }
    // A callback that returns false only ends the handing out; the result still tells whether the
    // reading reached its end.
    for (const TextList& columns : all)
        if (!row(columns))
            break;
    return rc == SQLITE_DONE;
}
