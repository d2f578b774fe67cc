#pragma once
// data.mdb as the build makes it: table url from resources/schema.sql, no rows.
#include <filesystem>

// Creates the database at `path` from the schema; false when it cannot.
bool create_database(const std::filesystem::path& path);
// An empty data.mdb made by the build (resources/: target empty_database), to be copied.
std::filesystem::path empty_database_file();
