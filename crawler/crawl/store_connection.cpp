#include "crawler/crawl/store_connection.h"

#include <cerrno>

namespace sitecrawler {

namespace {
// Caller texts (the analysis pass's selects) are kept prepared too; past this many the cache
// starts over, so that a caller building statements from values cannot grow it without end.
constexpr std::size_t statement_cache_limit = 64;
// A second program holding the file waits this long before a statement gives up.
constexpr int busy_wait_ms = 5000;

// An attached file opens as the main one does, never created: a missing one is made here first.
bool make_database_file(const std::filesystem::path& file) {
    sqlite3* handle = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_close_v2(handle);
    return rc == SQLITE_OK;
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
    // The first statement reads the file's header: a file that is no database fails here, as
    // its open would. The write-ahead log lets a write commit without waiting for the disk
    // (synchronous NORMAL keeps the file whole if the program or the machine stops).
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
    run("CREATE TABLE IF NOT EXISTS run_record (id INTEGER PRIMARY KEY CHECK (id = 1), "
        "input TEXT NOT NULL, site_host TEXT NOT NULL, options TEXT NOT NULL, "
        "phase TEXT NOT NULL, started TEXT NOT NULL, page_in_hand TEXT NOT NULL DEFAULT '')");
    run("CREATE TABLE IF NOT EXISTS analysed_rows (id INTEGER PRIMARY KEY)");
    run("CREATE TABLE IF NOT EXISTS article_append (id INTEGER PRIMARY KEY CHECK (id = 1), "
        "file TEXT NOT NULL, size INTEGER NOT NULL)");
    run("CREATE TABLE IF NOT EXISTS link_source (url TEXT PRIMARY KEY, source TEXT NOT NULL, "
        "depth INTEGER NOT NULL)");
    // Kept over every run (never emptied): what each article file holds already.
    run("CREATE TABLE IF NOT EXISTS written_article (file TEXT NOT NULL, url TEXT NOT NULL, "
        "digest TEXT NOT NULL, PRIMARY KEY (file, url, digest)) WITHOUT ROWID");
}

// The finished runs and their rows (run_history.h) live in a file of their own beside data.mdb:
// data.mdb is rebuilt (VACUUM) after every crawl, and a history growing by a copy of table url
// with every run would make that rebuild slower run by run. A folder where the file cannot be
// made keeps no history; the run goes on as without one.
void StoreConnection::attach_history(const std::filesystem::path& file) {
    if (!make_database_file(file))
        return;
    {
        StatementUse attach(statement("ATTACH DATABASE ?1 AS history"));
        attach.bind(1, std::string_view(file.native()));
        if (!attach.run())
            return;
    }
    {
        StatementUse mode(statement("PRAGMA history.journal_mode = WAL"));
        mode.run();
    }
    history_attached_ =
        run("CREATE TABLE IF NOT EXISTS history.history_run (id INTEGER PRIMARY KEY "
            "AUTOINCREMENT, input TEXT NOT NULL, site_host TEXT NOT NULL, options TEXT NOT NULL, "
            "started TEXT NOT NULL, finished TEXT NOT NULL)") &&
        run("CREATE TABLE IF NOT EXISTS history.history_row (run INTEGER NOT NULL, url TEXT NOT "
            "NULL, shoulu TEXT, kuaizhao TEXT, zhuangtai INTEGER, yuanchuangdu REAL, zishu "
            "REAL)") &&
        run("CREATE INDEX IF NOT EXISTS history.history_row_by_run ON history_row (run)");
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
