#pragma once
// Connections to the database kept open behind the store's routines, as a driver manager's pool
// keeps them: one per database path, reused while the file stays the same file. Every call still
// behaves as an open of its own would: a file that was deleted, replaced or had its permissions
// changed is opened afresh (and a missing one fails) before the statement runs.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/platform/file_status.h"
#include "crawler/crawl/store_pending.h"

// What a connection knows of table url beyond one statement. Temporary triggers keep it true
// for the connection's own writes; it is forgotten when another connection wrote the file.
struct TableKnowledge {
    // No url stands in two rows except among those noted since (temp.noted_urls).
    bool free_of_duplicates = false;
    // temp.pending_rows holds the number of pending rows.
    bool pending_count_known = false;
    PendingUrls pending_urls;
    void forget();
};

class StoreConnection {
public:
    // Nothing when the file cannot be opened as a database (it is never created).
    static std::unique_ptr<StoreConnection> open(const std::filesystem::path& path,
                                                 const FileIdentity& identity);
    ~StoreConnection();
    StoreConnection(const StoreConnection&) = delete;
    StoreConnection& operator=(const StoreConnection&) = delete;

    const FileIdentity& identity() const { return identity_; }

    // Ends a connection whose file was deleted or replaced. What its write-ahead log still
    // holds is written into the file it opened (wherever that went), and the log files, which
    // belong to that file, are removed: the file now at the path must not read them as its own.
    static void retire(std::unique_ptr<StoreConnection> connection);

    // The prepared form of one statement (UTF-8), kept for the next call; null when it does not
    // prepare or when the text holds more than one statement. It stays valid until the next
    // call, which may start the cache over: use one statement at a time.
    sqlite3_stmt* statement(const std::string& sql);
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
    // The same for the writes of other connections alone (a dropped table is seen by the
    // first). Costs little inside a transaction that reads the file anyway.
    void forget_if_data_version_changed();
    bool in_autocommit() const { return sqlite3_get_autocommit(handle_) != 0; }

private:
    StoreConnection(sqlite3* handle, const std::filesystem::path& path,
                    const FileIdentity& identity);
    void watch_changes();
    void forget_if_versions_changed(long long data_version, long long schema_version);

    sqlite3* handle_;
    FileIdentity identity_;
    std::filesystem::path path_;
    FileIdentity wal_;
    FileIdentity shm_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    bool watching_changes_ = false;
    TableKnowledge knowledge_;
    long long data_version_ = -1;
    long long schema_version_ = -1;
};

// The pool's lock and the connection of one path, for the length of one routine.
class StoreSession {
public:
    explicit StoreSession(const std::filesystem::path& db);
    // Null when the database cannot be opened.
    StoreConnection* connection() const { return connection_; }

private:
    std::unique_lock<std::mutex> lock_;
    StoreConnection* connection_ = nullptr;
};

// One use of a prepared statement: values bound from 1 on; reset when it goes, so that no
// read stays open between calls.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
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
};
