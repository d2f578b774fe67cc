/*
 * Stores the times of sent queries as rows of engine_query and the pace under one fixed id of
 * engine_pace, through the connection the StoreFile hands out. note_query adds a time and prunes
 * old ones in one write scope; nth_newest_query reads a time back by its rank. Without a
 * connection the readers return nothing and the writers leave quietly.
 */
#include "crawler/store/engine_ledger.h"

#include "crawler/store/store_connection.h"
#include "crawler/store/store_file.h"

namespace sitecrawler {

namespace {
const std::string select_nth = "SELECT at FROM engine_query ORDER BY at DESC LIMIT 1 OFFSET ?1";
const std::string insert_query = "INSERT INTO engine_query (at) VALUES (?1)";
const std::string forget_queries = "DELETE FROM engine_query WHERE at < ?1";
const std::string select_pace = "SELECT pace FROM engine_pace WHERE id = 1";
const std::string replace_pace = "INSERT OR REPLACE INTO engine_pace (id, pace) VALUES (1, ?1)";
} // namespace

std::optional<long long> EngineLedger::nth_newest_query(long long n) {
    StoreConnection* connection = file_.connection();
    if (!connection || n < 1)
        return std::nullopt;
    StatementUse use(connection->statement(select_nth));
    // OFFSET counts from 0: n = 1 skips no row, n = 3 skips two. With fewer than n rows kept there
    // is no row to step to.
    use.bind(1, n - 1);
    if (!use.get() || use.step() != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(use.get(), 0);
}

void EngineLedger::note_query(long long at_ms, long long keep_ms) {
    FileWriteScope write(file_);
    StoreConnection* connection = file_.connection();
    if (!connection)
        return;
    {
        StatementUse use(connection->statement(insert_query));
        use.bind(1, at_ms);
        if (!use.run())
            return;
    }
    {
        StatementUse use(connection->statement(forget_queries));
        // With at_ms 10000 and keep_ms 3000 the times below 7000 go, and one of exactly 7000
        // stays.
        use.bind(1, at_ms - keep_ms);
        if (!use.run())
            return;
    }
    // A failed insert or delete returns before this, leaving the scope uncommitted.
    write.commit();
}

std::optional<double> EngineLedger::saved_pace() {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return std::nullopt;
    StatementUse use(connection->statement(select_pace));
    if (!use.get() || use.step() != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_double(use.get(), 0);
}

void EngineLedger::save_pace(double pace) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return;
    StatementUse use(connection->statement(replace_pace));
    use.bind(1, pace);
    use.run();
}

} // namespace sitecrawler
