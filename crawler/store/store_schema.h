#pragma once
// The tables of data.mdb and history.mdb as the store knows them, in one place. Table url ships
// in data.mdb (the build makes the file from resources/schema.sql, as the programs never create
// it); the store checks it has the columns named here and adds its own tables beside it.
#include <span>
#include <string_view>

namespace sitecrawler {

// The history of finished runs, beside data.mdb.
inline constexpr const char* history_file_name = "history.mdb";

// The columns of table url that the store names (resources/schema.sql).
std::span<const char* const> url_columns();

// A column that a file made by an earlier version lacks, added where it is missing.
struct LaterColumn {
    const char* schema;
    const char* table;
    const char* column;
    const char* declaration;
};

// The tables of a run beside table url (main), made where they are missing, and the columns
// added to them since.
std::span<const std::string_view> run_tables();
std::span<const LaterColumn> run_table_columns();

// The tables of history.mdb (attached as "history"), made where they are missing, and the
// columns added to them since.
std::span<const std::string_view> history_tables();
std::span<const LaterColumn> history_table_columns();

} // namespace sitecrawler
