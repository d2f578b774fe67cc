#pragma once
// A fresh data.mdb in a temporary folder, made from the schema the build uses, and a second
// connection of its own to look at the rows the store left.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "crawler/store/url_store.h"
#include "tests/support/database_query.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace sitecrawler {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(create_database(db_)); }

    // Every row of `sql` with its columns joined by "|", read without the store (UTF-8).
    std::vector<std::string> raw_rows(const std::string& sql) const {
        sqlite3* db = nullptr;
        std::vector<std::string> rows;
        sqlite3_open_v2(db_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = sqlite3_column_text(statement, i);
                row += (i ? "|" : "") +
                       std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }

    // Runs `sql` on a connection of its own (another program writing the file).
    void raw_execute(const std::string& sql) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(db_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    std::vector<std::string> table() const {
        return raw_rows("SELECT id, url, state FROM url ORDER BY id");
    }

    // A look into db_ on a connection of its own, in the store's text (GBK).
    DatabaseQuery query() const { return DatabaseQuery(db_); }

    // The store under test, on db_ as it names the file at the first use.
    UrlStore& store() {
        if (!store_)
            store_ = std::make_unique<UrlStore>(db_);
        return *store_;
    }

    TempFolder folder_;
    std::filesystem::path db_ = folder_ / "data.mdb";
    std::unique_ptr<UrlStore> store_;
};

} // namespace sitecrawler
