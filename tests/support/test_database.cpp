/*
 * Builds a database by running the schema's SQL on a new connection.
 */
#include "tests/support/test_database.h"

#include <sqlite3.h>

#include "tests/support/files.h"

bool create_database(const std::filesystem::path& path) {
    const std::string schema = read_whole_file(DATABASE_SCHEMA);
    sqlite3* db = nullptr;
    // A schema that cannot be read comes back empty and stops the chain before SQLite creates a
    // file.
    const bool ok = !schema.empty() &&
                    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                    nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Also needed after a failed open, which can leave a handle; closing null does nothing.
    sqlite3_close(db);
    return ok;
}

std::filesystem::path empty_database_file() {
    return EMPTY_DATABASE;
}
