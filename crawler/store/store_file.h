#pragma once
// The one connection to data.mdb that every job of the store (url_store.h) works over. The file
// is never created here (a missing file counts as a database that cannot be opened), and every
// use behaves as an open of its own would: a file that was deleted, replaced, emptied or had its
// permissions changed since the last use is opened afresh, or fails, before the statement runs;
// within a transaction, before it commits (which it then does not).
#include <filesystem>
#include <memory>

namespace sitecrawler {

class StoreConnection;

class StoreFile {
public:
    // Nothing is opened before the first use.
    explicit StoreFile(std::filesystem::path db);
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    const std::filesystem::path& path() const { return db_; }
    // Whether a statement failed, or the file failed to open, because the disk is full; it stays
    // set for the file's life (a run's).
    bool disk_full() const;

    // The connection to the file now at the path (within a transaction: the one it runs on);
    // null when it cannot be opened.
    StoreConnection* connection();
    // The same, looking at the path within a transaction too.
    StoreConnection* connection_at_path();
    // The connection opened last, without looking at the path again; null when there is none.
    StoreConnection* open_connection() const { return connection_.get(); }

private:
    std::filesystem::path db_;
    std::unique_ptr<StoreConnection> connection_;
    bool disk_full_ = false; // seen by a connection that has gone
};

// One write transaction around the calls made on the file while it lives: they read the file
// once and commit together. Rolled back unless committed.
class FileWriteScope {
public:
    explicit FileWriteScope(StoreFile& file);
    ~FileWriteScope();
    FileWriteScope(const FileWriteScope&) = delete;
    FileWriteScope& operator=(const FileWriteScope&) = delete;
    // True when the transaction committed.
    bool commit();

private:
    StoreConnection* open_on_ = nullptr;
    StoreFile& file_;
};

} // namespace sitecrawler
