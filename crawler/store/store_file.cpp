#include "crawler/store/store_file.h"

#include <optional>
#include <utility>

#include "common/platform/file_status.h"
#include "crawler/store/store_connection.h"

namespace sitecrawler {

namespace {
std::optional<FileIdentity> database_identity(const std::filesystem::path& path) {
    const auto status = status_of(path);
    // An empty file is no database: opening it would turn it into one.
    if (!status || !status->regular || status->size == 0)
        return std::nullopt;
    return status->identity;
}
} // namespace

StoreFile::StoreFile(std::filesystem::path db) : db_(std::move(db)) {}

StoreFile::~StoreFile() = default;

bool StoreFile::disk_full() const {
    return disk_full_ || (connection_ && connection_->disk_full());
}

// Inside a transaction the file was looked at when it began, and is again at its commit (and
// where a caller asks, connection_at_path): a crawl writing many pages a transaction looks at it
// once a page, not at every statement.
StoreConnection* StoreFile::connection() {
    if (connection_ && !connection_->in_autocommit())
        return connection_.get();
    return connection_at_path();
}

StoreConnection* StoreFile::connection_at_path() {
    const auto identity = database_identity(db_);
    if (connection_ && identity && connection_->identity() == *identity)
        return connection_.get();
    if (connection_) {
        // The same file with other permissions keeps its log: what it holds is committed.
        const bool same_file = identity && identity->device == connection_->identity().device &&
                               identity->inode == connection_->identity().inode;
        if (!same_file)
            connection_->leave_log();
        disk_full_ = disk_full_ || connection_->disk_full();
        connection_.reset();
    }
    if (identity)
        connection_ = StoreConnection::open(db_, *identity, disk_full_);
    return connection_.get();
}

FileWriteScope::FileWriteScope(StoreFile& file) : file_(file) {
    StoreConnection* connection = file.connection();
    if (connection && connection->in_autocommit() && connection->run("BEGIN IMMEDIATE"))
        open_on_ = connection;
}

FileWriteScope::~FileWriteScope() {
    if (open_on_ && file_.open_connection() == open_on_ && !open_on_->in_autocommit())
        open_on_->run("ROLLBACK");
}

// A connection opened afresh inside the scope (the file was replaced) rolled the old one back;
// the new one, even at the old address, has no transaction open.
// A file replaced meanwhile is opened afresh here, which rolls the old one's transaction back.
bool FileWriteScope::commit() {
    StoreConnection* connection = std::exchange(open_on_, nullptr);
    return connection && file_.open_connection() == connection && !connection->in_autocommit() &&
           file_.connection_at_path() == connection && connection->run("COMMIT");
}

} // namespace sitecrawler
