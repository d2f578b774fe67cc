#include "crawler/store/store_connection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "crawler/store/store_schema.h"

namespace sitecrawler {

namespace {
// Every text is kept prepared; past this many the cache starts over, so that statements built
// from values cannot grow it without end.
constexpr std::size_t statement_cache_limit = 64;
// A second program holding the file waits this long before a statement gives up.
constexpr int busy_wait_ms = 5000;

std::string error_of(sqlite3* handle) {
    std::string error = handle ? sqlite3_errmsg(handle) : "out of memory";
    if (const int system_error = handle ? sqlite3_system_errno(handle) : 0; system_error != 0)
        error += std::string(" (") + std::strerror(system_error) + ")";
    return error;
}

// An attached file opens as the main one does, never created: a missing one is made here first.
// Empty when it is there, else the error.
std::string make_database_file(const std::filesystem::path& file) {
    sqlite3* handle = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string error = rc == SQLITE_OK ? std::string() : error_of(handle);
    sqlite3_close_v2(handle);
    return error;
}

// One statement read to its end and gone, for the schema checks before the connection is made.
class SchemaRead {
public:
    SchemaRead(sqlite3* handle, const char* sql) {
        sqlite3_prepare_v2(handle, sql, -1, &statement_, nullptr);
    }
    ~SchemaRead() { sqlite3_finalize(statement_); }
    SchemaRead(const SchemaRead&) = delete;
    SchemaRead& operator=(const SchemaRead&) = delete;

    int step() { return statement_ ? sqlite3_step(statement_) : SQLITE_MISUSE; }
    std::string text(int column) const {
        const unsigned char* value = sqlite3_column_text(statement_, column);
        return value ? reinterpret_cast<const char*>(value) : "";
    }
    int number(int column) const { return sqlite3_column_int(statement_, column); }
    bool is_null(int column) const {
        return sqlite3_column_type(statement_, column) == SQLITE_NULL;
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

bool is_store_column(const std::string& name) {
    const std::span<const char* const> columns = url_columns();
    return std::any_of(columns.begin(), columns.end(), [&name](const char* column) {
        return sqlite3_stricmp(name.c_str(), column) == 0;
    });
}

// A column of a table_info row (cid, name, type, notnull, dflt_value, pk) fits when it is id as
// the row's own number (INTEGER PRIMARY KEY, given by every insert), another column the store
// names, or one that an insert of the store's columns may leave out.
bool column_fits(const SchemaRead& info) {
    const std::string name = info.text(1);
    const bool key = info.number(5) != 0;
    if (sqlite3_stricmp(name.c_str(), "id") == 0)
        return key && sqlite3_stricmp(info.text(2).c_str(), "INTEGER") == 0;
    const bool may_be_left_out = info.number(3) == 0 || !info.is_null(4);
    return !key && (is_store_column(name) || may_be_left_out);
}

// Table url as the store uses it: a table with row numbers, every column the store names and no
// other that an insert must fill. Read from the schema alone, before anything is written, so
// that the file of another program (or no database at all) is refused unchanged.
bool has_store_layout(sqlite3* handle) {
    SchemaRead table(handle, "PRAGMA main.table_list(url)"); // schema, name, type, ncol, wr
    if (table.step() != SQLITE_ROW || table.text(2) != "table" || table.number(4) != 0)
        return false;
    SchemaRead info(handle, "PRAGMA main.table_info(url)");
    std::size_t store_columns = 0;
    int rc = SQLITE_ROW;
    while ((rc = info.step()) == SQLITE_ROW) {
        if (!column_fits(info))
            return false;
        store_columns += is_store_column(info.text(1));
    }
    return rc == SQLITE_DONE && store_columns == url_columns().size();
}

// True when `tail` holds no further statement (only blanks, semicolons or comments).
bool is_end_of_statements(sqlite3* handle, const char* tail) {
    sqlite3_stmt* next = nullptr;
    const int rc = sqlite3_prepare_v2(handle, tail, -1, &next, nullptr);
    sqlite3_finalize(next);
    return rc == SQLITE_OK && next == nullptr;
}
} // namespace

std::unique_ptr<StoreConnection> StoreConnection::open(const std::filesystem::path& path,
                                                       const FileIdentity& identity,
                                                       bool& disk_full) {
    sqlite3* handle = nullptr;
    // SQLite opens a file it may not write for reading, without an error: every write would then
    // fail unseen, so such a file counts as one that cannot be opened.
    if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_db_readonly(handle, "main") != 0) {
        disk_full = disk_full || (handle && sqlite3_system_errno(handle) == ENOSPC);
        sqlite3_close_v2(handle);
        return nullptr;
    }
    sqlite3_busy_timeout(handle, busy_wait_ms);
    std::unique_ptr<StoreConnection> connection(new StoreConnection(handle, identity));
    // The first read is of the file's header: a file that is no database fails here, as its
    // open would. The write-ahead log lets a write commit without waiting for the disk
    // (synchronous NORMAL keeps the file whole if the program or the machine stops).
    if (!has_store_layout(handle))
        return nullptr;
    {
        StatementUse mode(connection->statement("PRAGMA journal_mode = WAL"));
        if (mode.step() != SQLITE_ROW) {
            disk_full = disk_full || connection->disk_full();
            return nullptr;
        }
    }
    connection->run("PRAGMA synchronous = NORMAL");
    connection->run("PRAGMA temp_store = MEMORY");
    connection->add_run_tables();
    connection->attach_history(path.parent_path() / history_file_name);
    connection->watch_changes();
    return connection;
}

// A database of the first layout holds table url alone: the run's tables join it at its first
// open. Where they cannot (a full disk), the run record is not kept and nothing else changes.
void StoreConnection::add_run_tables() {
    for (const std::string_view table : run_tables())
        run(std::string(table));
    for (const LaterColumn& later : run_table_columns())
        add_missing_column(later);
}

// The finished runs and their rows (run_history.h) live in a file of their own beside data.mdb:
// data.mdb is rebuilt (VACUUM) after every crawl, and a history growing by a copy of table url
// with every run would make that rebuild slower run by run. A folder where the file cannot be
// made keeps no history; the run goes on as without one.
void StoreConnection::attach_history(const std::filesystem::path& file) {
    history_error_ = make_database_file(file);
    if (!history_error_.empty())
        return;
    {
        StatementUse attach(statement("ATTACH DATABASE ?1 AS history"));
        attach.bind(1, std::string_view(file.native()));
        if (!attach.run()) {
            history_error_ = last_error();
            return;
        }
    }
    // Opened for reading only (SQLite's fallback), every copy into it would fail.
    if (sqlite3_db_readonly(handle_, "history") != 0) {
        history_error_ = sqlite3_errstr(SQLITE_READONLY);
        run("DETACH DATABASE history");
        return;
    }
    {
        StatementUse mode(statement("PRAGMA history.journal_mode = WAL"));
        mode.run();
    }
    history_attached_ = add_history_tables();
    if (!history_attached_)
        history_error_ = last_error();
}

bool StoreConnection::add_history_tables() {
    for (const std::string_view table : history_tables())
        if (!run(std::string(table)))
            return false;
    for (const LaterColumn& later : history_table_columns())
        if (!add_missing_column(later))
            return false;
    return true;
}

bool StoreConnection::has_column(const char* schema, const char* table, const char* column) {
    StatementUse use(statement("SELECT 1 FROM pragma_table_info(?1, ?2) WHERE name = ?3"));
    use.bind(1, std::string_view(table));
    use.bind(2, std::string_view(schema));
    use.bind(3, std::string_view(column));
    return use.step() == SQLITE_ROW;
}

bool StoreConnection::add_missing_column(const LaterColumn& later) {
    return has_column(later.schema, later.table, later.column) ||
           run(std::string("ALTER TABLE ") + later.schema + "." + later.table + " ADD COLUMN " +
               later.column + " " + later.declaration);
}

std::string StoreConnection::last_error() const {
    return error_of(handle_);
}

StoreConnection::StoreConnection(sqlite3* handle, const FileIdentity& identity)
    : handle_(handle), identity_(identity) {}

// The checkpoint empties the log even when the mode cannot change (another program holds the old
// file); leaving WAL mode has SQLite itself remove the log files of the file it opened.
void StoreConnection::leave_log() {
    if (!in_autocommit())
        run("ROLLBACK");
    run("PRAGMA wal_checkpoint(TRUNCATE)");
    StatementUse(statement("PRAGMA main.journal_mode = DELETE")).run();
}

StoreConnection::~StoreConnection() {
    for (auto& [sql, statement] : statements_)
        sqlite3_finalize(statement);
    sqlite3_close_v2(handle_);
}

PreparedStatement StoreConnection::statement(const std::string& sql) {
    if (auto found = statements_.find(sql); found != statements_.end())
        return {found->second, this};
    sqlite3_stmt* prepared = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(handle_, sql.c_str(), static_cast<int>(sql.size()) + 1,
                           SQLITE_PREPARE_PERSISTENT, &prepared, &tail) != SQLITE_OK ||
        prepared == nullptr || !is_end_of_statements(handle_, tail)) {
        sqlite3_finalize(prepared);
        return {nullptr, this};
    }
    if (statements_.size() >= statement_cache_limit) {
        for (auto& [old_sql, old_statement] : statements_)
            sqlite3_finalize(old_statement);
        statements_.clear();
    }
    statements_.emplace(sql, prepared);
    return {prepared, this};
}

// SQLite answers SQLITE_FULL where a write met ENOSPC; other file operations (making the log,
// growing the shared memory file) keep the system's error.
void StoreConnection::note_step(int rc) {
    if (rc == SQLITE_ROW || rc == SQLITE_DONE || rc == SQLITE_OK)
        return;
    if ((rc & 0xFF) == SQLITE_FULL || sqlite3_system_errno(handle_) == ENOSPC)
        disk_full_ = true;
}

// The rebuild's copy is a temporary database, kept in a file meanwhile: in memory, as the other
// temporary tables are, it would hold the whole file (some 1.5 GB after a million pages with
// their facts and links). Setting temp_store drops the temporary tables and triggers, so they
// are made again, and what they kept true is learnt afresh.
bool StoreConnection::rebuild() {
    run("PRAGMA temp_store = FILE");
    const bool rebuilt = run("VACUUM");
    run("PRAGMA temp_store = MEMORY");
    knowledge_.forget();
    watch_changes();
    return rebuilt;
}

bool StoreConnection::run(const std::string& sql) {
    return StatementUse(statement(sql)).run();
}

void StoreConnection::watch_changes() {
    watching_changes_ =
        run("CREATE TEMP TABLE IF NOT EXISTS noted_urls (url TEXT)") &&
        run("CREATE TEMP TABLE IF NOT EXISTS pending_rows (total INTEGER)") &&
        run("INSERT INTO pending_rows SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM pending_rows)") &&
        run("CREATE TEMP TRIGGER IF NOT EXISTS note_inserted_url AFTER INSERT ON main.url BEGIN "
            "INSERT INTO noted_urls VALUES (new.url); "
            "UPDATE pending_rows SET total = total + (new.state IS 0); END") &&
        run("CREATE TEMP TRIGGER IF NOT EXISTS count_changed_state AFTER UPDATE OF state ON "
            "main.url "
            "WHEN (old.state IS 0) <> (new.state IS 0) BEGIN "
            "UPDATE pending_rows SET total = total + (new.state IS 0) - (old.state IS 0); END") &&
        run("CREATE TEMP TRIGGER IF NOT EXISTS count_deleted_row AFTER DELETE ON main.url "
            "WHEN old.state IS 0 BEGIN UPDATE pending_rows SET total = total - 1; END");
}

long long StoreConnection::number(const std::string& sql) {
    StatementUse use(statement(sql));
    return use.step() == SQLITE_ROW ? sqlite3_column_int64(use.get(), 0) : -1;
}

// data_version changes when another connection committed; schema_version when a table or
// trigger was made or dropped (the temporary triggers go with a dropped table).
void StoreConnection::forget_if_written_elsewhere() {
    const long long data_version = number("PRAGMA data_version");
    const long long schema_version = number("PRAGMA main.schema_version");
    if (data_version != data_version_ || schema_version != schema_version_ || data_version < 0 ||
        schema_version < 0)
        knowledge_.forget();
    // A table url made anew has none of the triggers that watched the old one.
    if (schema_version != schema_version_ && schema_version_ >= 0)
        watch_changes();
    data_version_ = data_version;
    schema_version_ = schema_version;
}

StatementUse::~StatementUse() {
    if (statement_) {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
}

void StatementUse::bind(int index, std::string_view utf8) {
    if (statement_)
        sqlite3_bind_text(statement_, index, utf8.data(), static_cast<int>(utf8.size()),
                          SQLITE_TRANSIENT);
}

void StatementUse::bind(int index, long long number) {
    if (statement_)
        sqlite3_bind_int64(statement_, index, number);
}

void StatementUse::bind(int index, double number) {
    if (statement_)
        sqlite3_bind_double(statement_, index, number);
}

int StatementUse::step() {
    if (!statement_)
        return SQLITE_MISUSE;
    const int rc = sqlite3_step(statement_);
    if (connection_)
        connection_->note_step(rc);
    return rc;
}

bool StatementUse::run() {
    int rc = step();
    while (rc == SQLITE_ROW)
        rc = step();
    return rc == SQLITE_DONE;
}

} // namespace sitecrawler
