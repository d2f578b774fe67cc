/*
 * Appends the result of each pushed URL to the attached history database and reads back what an
 * engine took. All the methods first ask history_connection for a connection with the history
 * attached; without one, writing reports false and reading gives an empty container, which a
 * caller cannot tell from "nothing taken". Times are compared as text, which works because their
 * fixed form, "2026-12-31 08:00:00", sorts in time order.
 */
#include "crawler/store/push_records.h"

#include "crawler/store/store_connection.h"
#include "crawler/store/store_file.h"
#include "crawler/store/store_text.h"

namespace sitecrawler {

namespace {
const std::string insert_entry =
    "INSERT INTO history.push_record (url, time, channel, result) VALUES (?1, ?2, ?3, ?4)";
const std::string select_taken_since =
    "SELECT DISTINCT url FROM history.push_record WHERE channel = ?1 AND result = ?2 AND time "
    ">= ?3";
// SQLite takes the other columns of a max() group from the row that holds the maximum.
const std::string select_last_taken =
    "SELECT url, max(time), channel, result FROM history.push_record WHERE result = ?1 AND "
    "time >= ?2 AND time <= ?3 GROUP BY url ORDER BY max(time), min(rowid)";

// Null both without a connection and when the history is not attached to it, so one test suffices
// before any SQL that names history tables.
StoreConnection* history_connection(StoreFile& file) {
    StoreConnection* connection = file.connection();
    return connection && connection->history_attached() ? connection : nullptr;
}
} // namespace

bool PushRecords::record(const std::vector<PushEntry>& entries) {
    // Opened before the first insert and committed after the last: a failed entry returns without
    // reaching commit, so the entries before it are not kept either.
    FileWriteScope write(file_);
    StoreConnection* connection = history_connection(file_);
    if (!connection)
        return false;
    for (const PushEntry& entry : entries) {
        StatementUse use(connection->statement(insert_entry));
        use.bind(1, db_text_from_gbk(entry.url));
        use.bind(2, db_text_from_gbk(entry.time));
        use.bind(3, db_text_from_gbk(entry.channel));
        use.bind(4, db_text_from_gbk(entry.result));
        if (!use.run())
            return false;
    }
    return write.commit();
}

std::unordered_set<Text> PushRecords::taken_since(const Text& channel, const Text& since) {
    std::unordered_set<Text> urls;
    StoreConnection* connection = history_connection(file_);
    if (!connection)
        return urls;
    StatementUse use(connection->statement(select_taken_since));
    use.bind(1, db_text_from_gbk(channel));
    use.bind(2, std::string_view(push_taken_result));
    use.bind(3, db_text_from_gbk(since));
    while (use.get() && use.step() == SQLITE_ROW)
        urls.insert(column_as_text(use.get(), 0));
    return urls;
}

std::vector<PushEntry> PushRecords::last_taken_between(const Text& from, const Text& to) {
    std::vector<PushEntry> entries;
    StoreConnection* connection = history_connection(file_);
    if (!connection)
        return entries;
    // The time range filters before max(time) is taken. A URL taken at 08:00:00 and 09:00:00,
    // asked for up to 08:30:00, comes back with its 08:00:00 entry.
    StatementUse use(connection->statement(select_last_taken));
    use.bind(1, std::string_view(push_taken_result));
    use.bind(2, db_text_from_gbk(from));
    use.bind(3, db_text_from_gbk(to));
    while (use.get() && use.step() == SQLITE_ROW)
        entries.push_back({.url = column_as_text(use.get(), 0),
                           .time = column_as_text(use.get(), 1),
                           .channel = column_as_text(use.get(), 2),
                           .result = column_as_text(use.get(), 3)});
    return entries;
}

} // namespace sitecrawler
