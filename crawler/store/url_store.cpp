#include "crawler/store/url_store.h"

#include <utility>
#include <vector>

#include "common/text/charset.h"
#include "crawler/store/store_connection.h"
#include "crawler/store/store_text.h"

namespace sitecrawler {

namespace {
// A select of a test; null when it does not prepare or would write (the knowledge of the table
// follows only the store's own writes).
PreparedStatement select_statement(StoreConnection& connection, const Text& select) {
    const PreparedStatement prepared = connection.statement(db_text_from_gbk(select));
    if (prepared.statement && sqlite3_stmt_readonly(prepared.statement))
        return prepared;
    return {nullptr, &connection};
}
} // namespace

Text db_open_failed_text() {
    return "数据库打开失败！"_gbk;
}

UrlStore::UrlStore(std::filesystem::path db) : file_(std::move(db)) {}

// VACUUM rebuilds the file inside one transaction: it either completes or leaves the database
// as it was. The checkpoint then folds the write-ahead log into data.mdb.
bool UrlStore::compact() {
    StoreConnection* connection = file_.connection();
    if (!connection || !connection->run("VACUUM"))
        return false;
    connection->run("PRAGMA wal_checkpoint(TRUNCATE)");
    return true;
}

long long UrlStore::query_number(const Text& select) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return -1;
    StatementUse use(select_statement(*connection, select));
    return use.step() == SQLITE_ROW ? column_as_number(use.get(), 0) : 0;
}

bool UrlStore::query_rows(const Text& select,
                          const std::function<bool(const TextList& columns)>& row) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    bool ran = false;
    std::vector<TextList> rows;
    {
        StatementUse use(select_statement(*connection, select));
        rows = rows_as_text(use, ran);
    }
    for (const TextList& columns : rows)
        if (!row(columns))
            break;
    return ran;
}

} // namespace sitecrawler
