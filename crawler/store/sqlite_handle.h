#pragma once
// Owners of a raw SQLite connection and statement, for the code that opens a database of its own
// beside the store's connection (a bundle, an in-memory reader of JSON answers).
#include <sqlite3.h>

#include <memory>

namespace sitecrawler {

struct SqliteCloser {
    void operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteCloser>;

} // namespace sitecrawler
