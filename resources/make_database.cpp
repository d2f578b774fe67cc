// Build tool: make_database SCHEMA OUTPUT creates the database OUTPUT from the statements in
// SCHEMA. It builds a temporary file beside OUTPUT and renames it into place, so an interrupted
// build never leaves a half-made database.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {
bool read_file(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return true;
}

bool create_database(const std::filesystem::path& path, const std::string& schema) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* message = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        std::fprintf(stderr, "make_database: %s\n", message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    // Closing the last connection folds the write-ahead log into the file and removes it.
    sqlite3_close(db);
    return rc == SQLITE_OK;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_database SCHEMA OUTPUT\n");
        return 2;
    }
    const std::filesystem::path output = argv[2];
    std::string schema;
    if (!read_file(argv[1], schema)) {
        std::fprintf(stderr, "make_database: cannot read %s\n", argv[1]);
        return 1;
    }
    std::filesystem::path temporary = output;
    temporary += ".new";
    std::error_code error;
    std::filesystem::remove(temporary, error);
    if (!create_database(temporary, schema)) {
        std::filesystem::remove(temporary, error);
        return 1;
    }
    // A log left by a program that was killed belongs to the file being replaced.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path leftover = output;
        leftover += suffix;
        std::filesystem::remove(leftover, error);
    }
    std::filesystem::rename(temporary, output, error);
    if (error) {
        std::fprintf(stderr, "make_database: %s\n", error.message().c_str());
        std::filesystem::remove(temporary, error);
        return 1;
    }
    return 0;
}
