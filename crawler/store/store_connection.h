#pragma once
// One open connection to data.mdb with its prepared statements, and what it learnt of table url
// beyond one statement. The store's file (store_file.h) holds one and opens it afresh when the
// file at its path is no longer the file it opened.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/platform/file_status.h"

namespace sitecrawler {

// What a connection knows of table url beyond one statement. Temporary triggers keep it true
// for the connection's own writes; it is forgotten when another connection wrote the file.
struct TableKnowledge {
    // No url stands in two rows except among those noted since (temp.noted_urls).
    bool free_of_duplicates = false;
    // temp.pending_rows holds the number of pending rows.
    bool pending_count_known = false;
    void forget() { *this = {}; }
};

class StoreConnection;
struct LaterColumn;

// A prepared statement and the connection it belongs to.
struct PreparedStatement {
    sqlite3_stmt* statement = nullptr;
    StoreConnection* connection = nullptr;
};

class StoreConnection {
public:
    // Nothing when the file cannot be opened as a database (it is never created); `disk_full` is
    // set when it could not be opened because the disk is full.
    static std::unique_ptr<StoreConnection> open(const std::filesystem::path& path,
                                                 const FileIdentity& identity, bool& disk_full);
    ~StoreConnection();
    StoreConnection(const StoreConnection&) = delete;
    StoreConnection& operator=(const StoreConnection&) = delete;

    const FileIdentity& identity() const { return identity_; }

    // Folds the write-ahead log into the file this connection opened and ends it, log files and
    // all. SQLite does so itself when the last connection closes, except for a file that was
    // deleted or replaced: the log at the path would then be read by the file that now stands
    // there as its own.
    void leave_log();

    // Rebuilds the file (VACUUM) in one transaction: it completes or leaves the file as it was.
    // False when it did not complete.
    bool rebuild();

    // The prepared form of one statement (UTF-8), kept for the next call; null when it does not
    // prepare or when the text holds more than one statement. It stays valid until the next
    // call, which may start the cache over: use one statement at a time.
    PreparedStatement statement(const std::string& sql);
    // Runs a statement without values to its end. True when it ran.
    bool run(const std::string& sql);

    // The first column of the first row of a statement without values; -1 when there is none.
    long long number(const std::string& sql);

    // Whether the temporary triggers that keep knowledge() true are in place.
    bool watching_changes() const { return watching_changes_; }
    TableKnowledge& knowledge() { return knowledge_; }
    // Drops the knowledge when another connection committed, or the schema changed, since the
    // last call (inside a transaction: up to the state that transaction reads).
    void forget_if_written_elsewhere();
    bool in_autocommit() const { return sqlite3_get_autocommit(handle_) != 0; }
    // Whether the history file is attached (schema "history") with its tables, and why not
    // (empty when it is): "unable to open database file (Is a directory)".
    bool history_attached() const { return history_attached_; }
    const std::string& history_error() const { return history_error_; }
    // The error of the last statement that failed, with the system's error when there was one.
    std::string last_error() const;

    // Whether a statement of this connection failed because the disk is full (SQLITE_FULL, or a
    // file operation that met ENOSPC). It stays set: what failed is lost.
    bool disk_full() const { return disk_full_; }
    // Notes the result of a step of one of its statements.
    void note_step(int rc);

private:
    StoreConnection(sqlite3* handle, const FileIdentity& identity);
    void add_run_tables();
    void attach_history(const std::filesystem::path& file);
    bool add_history_tables();
    bool has_column(const char* schema, const char* table, const char* column);
    // Adds a column that a file made by an earlier version lacks.
    bool add_missing_column(const LaterColumn& later);
    void watch_changes();

    sqlite3* handle_;
    FileIdentity identity_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    bool watching_changes_ = false;
    bool history_attached_ = false;
    std::string history_error_;
    bool disk_full_ = false;
    TableKnowledge knowledge_;
    long long data_version_ = -1;
    long long schema_version_ = -1;
};

// One use of a prepared statement: values bound from 1 on; reset when it goes, so that no
// read stays open between calls.
class StatementUse {
public:
    explicit StatementUse(PreparedStatement prepared)
        : statement_(prepared.statement), connection_(prepared.connection) {}
    ~StatementUse();
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    void bind(int index, std::string_view utf8);
    void bind(int index, long long number);
    void bind(int index, double number);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Steps to the end. True when the statement ran.
    bool run();
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_;
    StoreConnection* connection_;
};

} // namespace sitecrawler
