#include "crawler/crawl/url_store.h"

#include <cmath>

#include "common/text/charset.h"
#include "crawler/crawl/store_connection.h"
#include "crawler/crawl/store_text.h"

// Each routine runs its statement on the pooled connection of its path (store_connection.h),
// which is what an open per statement would give, without the cost of the open.
namespace {
// "+state" keeps the lookup on the url index (the state index would visit every pending row).
const std::string select_pending_copy = "SELECT url FROM url WHERE url = ?1 AND +state = 0";
const std::string insert_url = "INSERT INTO url (url, state) VALUES (?1, ?2)";
const std::string count_pending = "select count(id) as total from url where state = 0";
// The first pending row in insertion order.
const std::string select_next_pending = "SELECT url FROM url WHERE state = 0 ORDER BY id LIMIT 1";
const std::string mark_done = "UPDATE url SET state = 1 WHERE url = ?1";
const std::string clear_all = "delete from url";
const std::string delete_duplicates =
    "delete from url where id not in (select min(id) from url group  by url)";
// The same result as delete_duplicates when only the noted URLs can have more than one row:
// of each noted URL (NULL included, as group by puts NULLs together) the lowest id stays.
const std::string delete_noted_duplicates =
    "DELETE FROM main.url WHERE id IN (SELECT u.id FROM (SELECT DISTINCT url FROM "
    "temp.noted_urls) AS noted JOIN main.url AS u ON u.url IS noted.url WHERE u.id > "
    "(SELECT min(first.id) FROM main.url AS first WHERE first.url IS noted.url))";
const std::string noted_urls = "SELECT DISTINCT url FROM temp.noted_urls";
const std::string forget_noted_urls = "DELETE FROM temp.noted_urls";
const std::string recount_pending =
    "UPDATE temp.pending_rows SET total = (SELECT count(id) FROM main.url WHERE state = 0)";
const std::string kept_pending_count = "SELECT total FROM temp.pending_rows";
const std::string no_pending_rows = "UPDATE temp.pending_rows SET total = 0";
const std::string set_status = "UPDATE url SET zhuangtai = ?1 WHERE url = ?2";

std::string column_text_utf8(sqlite3_stmt* statement) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    return text ? std::string(text, sqlite3_column_bytes(statement, 0)) : std::string();
}

long long column_as_number(sqlite3_stmt* statement) {
    switch (sqlite3_column_type(statement, 0)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(statement, 0);
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(statement, 0);
        // Cut towards zero; what no integer holds counts as no number.
        return std::isfinite(value) && std::fabs(value) < 9.2e18 ? static_cast<long long>(value)
                                                                 : 0;
    }
    default: // the columns read here are counts: anything else is no number
        return 0;
    }
}

// One transaction around the statements of a routine, so that they read the file once; none
// when a caller's transaction is open already.
class Transaction {
public:
    Transaction(StoreConnection& connection, const char* begin)
        : connection_(connection), own_(connection.in_autocommit() && connection.run(begin)) {}
    ~Transaction() {
        if (own_ && !connection_.run("COMMIT"))
            connection_.run("ROLLBACK");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    StoreConnection& connection_;
    bool own_;
};

// A statement of a caller. One that may write could change which URLs are pending.
sqlite3_stmt* caller_statement(StoreConnection& connection, const Text& text) {
    sqlite3_stmt* statement = connection.statement(db_text_from_gbk(text));
    if (statement && !sqlite3_stmt_readonly(statement))
        connection.knowledge().pending_urls.clear();
    return statement;
}

// Whether `url` has a pending row; nothing when the lookup fails. The lookup and the check for
// other connections' writes read one state of the file, on which the known pending URLs are
// then based.
std::optional<bool> look_up_pending(StoreConnection& connection, const std::string& url) {
    int rc = SQLITE_ERROR;
    {
        Transaction read(connection, "BEGIN");
        connection.forget_if_data_version_changed();
        StatementUse lookup(connection.statement(select_pending_copy));
        lookup.bind(1, url);
        rc = lookup.step();
    }
    if (rc == SQLITE_ROW)
        connection.knowledge().pending_urls.add(url);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? std::optional(rc == SQLITE_ROW) : std::nullopt;
}

std::vector<TextList> read_rows(StoreConnection& connection, const Text& select, bool& ran) {
    std::vector<TextList> rows;
    StatementUse use(caller_statement(connection, select));
    const int columns = use.get() ? sqlite3_column_count(use.get()) : 0;
    int rc = use.step();
    for (; rc == SQLITE_ROW; rc = use.step()) {
        TextList& row = rows.emplace_back();
        for (int column = 0; column < columns; ++column)
            row.push_back(column_as_text(use.get(), column));
    }
    ran = rc == SQLITE_DONE;
    return rows;
}

std::string results_update(const RowResults& results) {
    std::string sql = "UPDATE url SET shoulu = ?";
    auto add = [&sql](bool present, const char* column) {
        if (present)
            sql += std::string(", ") + column + " = ?";
    };
    add(results.kuaizhao.has_value(), "kuaizhao");
    add(results.zhuangtai.has_value(), "zhuangtai");
    add(results.title.has_value(), "title");
    add(results.content.has_value(), "content");
    add(results.yuanchuangdu.has_value(), "yuanchuangdu");
    add(results.zishu.has_value(), "zishu");
    add(results.piaohong.has_value(), "piaohong");
    return sql + " WHERE url = ?";
}

void bind_results(StatementUse& use, const RowResults& results, const Text& url) {
    int index = 0;
    use.bind(++index, db_text_from_gbk(results.shoulu));
    if (results.kuaizhao)
        use.bind(++index, db_text_from_gbk(*results.kuaizhao));
    if (results.zhuangtai)
        use.bind(++index, static_cast<long long>(*results.zhuangtai));
    if (results.title)
        use.bind(++index, db_text_from_gbk(*results.title));
    if (results.content)
        use.bind(++index, db_text_from_gbk(*results.content));
    if (results.yuanchuangdu)
        use.bind(++index, *results.yuanchuangdu);
    if (results.zishu)
        use.bind(++index, *results.zishu);
    if (results.piaohong)
        use.bind(++index, *results.piaohong);
    use.bind(++index, db_text_from_gbk(url));
}
} // namespace

Text db_open_failed_text() {
    return "数据库打开失败！"_gbk;
}

bool db_execute(const DbPath& db, const Text& statement) {
    StoreSession session(db);
    return session.connection() &&
           StatementUse(caller_statement(*session.connection(), statement)).run();
}

Text db_query_text(const DbPath& db, const Text& select) {
    StoreSession session(db);
    if (!session.connection())
        return db_open_failed_text();
    StatementUse use(caller_statement(*session.connection(), select));
    return use.step() == SQLITE_ROW ? column_as_text(use.get(), 0) : Text();
}

long long db_query_number(const DbPath& db, const Text& select) {
    StoreSession session(db);
    if (!session.connection())
        return -1;
    StatementUse use(caller_statement(*session.connection(), select));
    return use.step() == SQLITE_ROW ? column_as_number(use.get()) : 0;
}

bool db_query_rows(const DbPath& db, const Text& select,
                   const std::function<bool(const TextList& columns)>& row) {
    bool ran = false;
    std::vector<TextList> rows;
    {
        StoreSession session(db);
        if (!session.connection())
            return false;
        rows = read_rows(*session.connection(), select, ran);
    }
    // The rows are handed over after the pool is free again, so that `row` may use the store
    // (the analysis pass writes each row's results while it walks them).
    for (const TextList& columns : rows)
        if (!row(columns))
            break;
    return ran;
}

bool url_clear(const DbPath& db) {
    StoreSession session(db);
    StoreConnection* connection = session.connection();
    if (!connection)
        return false;
    connection->forget_if_written_elsewhere();
    TableKnowledge& known = connection->knowledge();
    known.pending_urls.clear();
    if (!connection->run(clear_all))
        return false;
    // An empty table holds no duplicates and no pending row.
    known.free_of_duplicates = connection->watching_changes() && connection->run(forget_noted_urls);
    known.pending_count_known = connection->watching_changes() && connection->run(no_pending_rows);
    return true;
}

// Only a pending row counts as present: a URL whose rows are all done is inserted again, and
// the next url_dedupe removes the newer copy.
void url_add_if_new(const DbPath& db, const Text& url, int state) {
    StoreSession session(db);
    StoreConnection* connection = session.connection();
    if (!connection)
        return;
    const std::string value = db_text_from_gbk(url);
    // Without a transaction of its own, data_version reads the state of the file as it is now.
    connection->forget_if_data_version_changed();
    PendingUrls& pending = connection->knowledge().pending_urls;
    if (pending.contains(value))
        return;
    const auto found = look_up_pending(*connection, value);
    if (!found || *found)
        return;
    StatementUse insert(connection->statement(insert_url));
    insert.bind(1, value);
    insert.bind(2, static_cast<long long>(state));
    if (insert.run() && state == 0)
        pending.add(value);
}

long long url_count_pending(const DbPath& db) {
    StoreSession session(db);
    StoreConnection* connection = session.connection();
    if (!connection)
        return -1;
    if (connection->watching_changes()) {
        Transaction read(*connection, "BEGIN");
        connection->forget_if_written_elsewhere();
        TableKnowledge& known = connection->knowledge();
        known.pending_count_known = known.pending_count_known || connection->run(recount_pending);
        if (known.pending_count_known)
            return connection->number(kept_pending_count);
    }
    StatementUse use(connection->statement(count_pending));
    return use.step() == SQLITE_ROW ? column_as_number(use.get()) : 0;
}

// Empty text also when the database cannot be opened: the page loop ends on empty text, where
// the failure text would be taken for a URL to fetch again and again.
Text url_next_pending(const DbPath& db) {
    StoreSession session(db);
    if (!session.connection())
        return {};
    StatementUse use(session.connection()->statement(select_next_pending));
    return use.step() == SQLITE_ROW ? column_as_text(use.get(), 0) : Text();
}

void url_mark_done(const DbPath& db, const Text& url) {
    StoreSession session(db);
    if (!session.connection())
        return;
    const std::string value = db_text_from_gbk(url);
    session.connection()->knowledge().pending_urls.remove(value);
    StatementUse use(session.connection()->statement(mark_done));
    use.bind(1, value);
    use.run();
}

void url_dedupe(const DbPath& db) {
    StoreSession session(db);
    StoreConnection* connection = session.connection();
    if (!connection)
        return;
    Transaction write(*connection, "BEGIN IMMEDIATE");
    connection->forget_if_written_elsewhere();
    TableKnowledge& known = connection->knowledge();
    const bool noted_only = connection->watching_changes() && known.free_of_duplicates;
    // A removed copy may have been the pending row of its URL.
    if (noted_only) {
        StatementUse noted(connection->statement(noted_urls));
        while (noted.step() == SQLITE_ROW)
            known.pending_urls.remove(column_text_utf8(noted.get()));
    } else {
        known.pending_urls.clear();
    }
    if (connection->run(noted_only ? delete_noted_duplicates : delete_duplicates))
        known.free_of_duplicates =
            connection->watching_changes() && connection->run(forget_noted_urls);
}

// VACUUM rebuilds the file inside one transaction: it either completes or leaves the database
// as it was. The checkpoint then folds the write-ahead log into data.mdb.
bool compact_database(const DbPath& db) {
    StoreSession session(db);
    StoreConnection* connection = session.connection();
    if (!connection || !connection->run("VACUUM"))
        return false;
    connection->run("PRAGMA wal_checkpoint(TRUNCATE)");
    return true;
}

bool url_set_status(const DbPath& db, const Text& url, int status) {
    StoreSession session(db);
    if (!session.connection())
        return false;
    StatementUse use(session.connection()->statement(set_status));
    use.bind(1, static_cast<long long>(status));
    use.bind(2, db_text_from_gbk(url));
    return use.run();
}

bool url_set_results(const DbPath& db, const Text& url, const RowResults& results) {
    StoreSession session(db);
    if (!session.connection())
        return false;
    StatementUse use(session.connection()->statement(results_update(results)));
    bind_results(use, results, url);
    return use.run();
}
