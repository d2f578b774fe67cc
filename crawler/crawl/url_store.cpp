#include "crawler/crawl/url_store.h"

#include <cmath>
#include <utility>
#include <vector>

#include "common/text/charset.h"
#include "crawler/crawl/store_connection.h"
#include "crawler/crawl/store_text.h"

namespace sitecrawler {

namespace {
// "+state" keeps the lookup on the url index (the state index would visit every pending row).
const std::string select_pending_copy = "SELECT 1 FROM url WHERE url = ?1 AND +state = 0";
const std::string insert_url = "INSERT INTO url (url, state) VALUES (?1, ?2)";
const std::string count_pending_rows = "select count(id) as total from url where state = 0";
// The first pending row in insertion order.
const std::string select_next_pending = "SELECT url FROM url WHERE state = 0 ORDER BY id LIMIT 1";
const std::string mark_url_done = "UPDATE url SET state = 1 WHERE url = ?1";
const std::string clear_all = "delete from url";
const std::string forget_link_sources = "DELETE FROM link_source";
const std::string delete_duplicates =
    "delete from url where id not in (select min(id) from url group  by url)";
// The same result as delete_duplicates when only the noted URLs can have more than one row:
// of each noted URL (NULL included, as group by puts NULLs together) the lowest id stays.
const std::string delete_noted_duplicates =
    "DELETE FROM main.url WHERE id IN (SELECT u.id FROM (SELECT DISTINCT url FROM "
    "temp.noted_urls) AS noted JOIN main.url AS u ON u.url IS noted.url WHERE u.id > "
    "(SELECT min(first.id) FROM main.url AS first WHERE first.url IS noted.url))";
const std::string forget_noted_urls = "DELETE FROM temp.noted_urls";
const std::string recount_pending =
    "UPDATE temp.pending_rows SET total = (SELECT count(id) FROM main.url WHERE state = 0)";
const std::string kept_pending_count = "SELECT total FROM temp.pending_rows";
const std::string no_pending_rows = "UPDATE temp.pending_rows SET total = 0";
const std::string set_url_status = "UPDATE url SET zhuangtai = ?1 WHERE url = ?2";

std::optional<FileIdentity> database_identity(const std::filesystem::path& path) {
    const auto status = status_of(path);
    // An empty file is no database: opening it would turn it into one.
    if (!status || !status->regular || status->size == 0)
        return std::nullopt;
    return status->identity;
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

// A caller's select; null when it does not prepare or would write (the knowledge of the table
// follows only the store's own writes).
PreparedStatement select_statement(StoreConnection& connection, const Text& select) {
    const PreparedStatement prepared = connection.statement(db_text_from_gbk(select));
    if (prepared.statement && sqlite3_stmt_readonly(prepared.statement))
        return prepared;
    return {nullptr, &connection};
}

std::vector<TextList> read_rows(StoreConnection& connection, const Text& select, bool& ran) {
    std::vector<TextList> rows;
    StatementUse use(select_statement(connection, select));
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

UrlStore::UrlStore(std::filesystem::path db) : db_(std::move(db)) {}

UrlStore::~UrlStore() = default;

bool UrlStore::disk_full() const {
    return disk_full_ || (connection_ && connection_->disk_full());
}

StoreConnection* UrlStore::connection() {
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

long long UrlStore::query_number(const Text& select) {
    StoreConnection* connection = this->connection();
    if (!connection)
        return -1;
    StatementUse use(select_statement(*connection, select));
    return use.step() == SQLITE_ROW ? column_as_number(use.get()) : 0;
}

bool UrlStore::query_rows(const Text& select,
                          const std::function<bool(const TextList& columns)>& row) {
    StoreConnection* connection = this->connection();
    if (!connection)
        return false;
    bool ran = false;
    const std::vector<TextList> rows = read_rows(*connection, select, ran);
    for (const TextList& columns : rows)
        if (!row(columns))
            break;
    return ran;
}

bool UrlStore::clear() {
    StoreConnection* connection = this->connection();
    if (!connection)
        return false;
    connection->forget_if_written_elsewhere();
    if (!connection->run(clear_all))
        return false;
    // Fails only where the table could not be made: then it holds nothing.
    connection->run(forget_link_sources);
    // An empty table holds no duplicates and no pending row.
    TableKnowledge& known = connection->knowledge();
    known.free_of_duplicates = connection->watching_changes() && connection->run(forget_noted_urls);
    known.pending_count_known = connection->watching_changes() && connection->run(no_pending_rows);
    return true;
}

void UrlStore::add_if_new(const Text& url, int state) {
    StoreConnection* connection = this->connection();
    if (!connection)
        return;
    const std::string value = db_text_from_gbk(url);
    int found = SQLITE_ERROR;
    {
        StatementUse lookup(connection->statement(select_pending_copy));
        lookup.bind(1, value);
        found = lookup.step();
    }
    if (found != SQLITE_DONE) // pending already, or the lookup failed
        return;
    StatementUse insert(connection->statement(insert_url));
    insert.bind(1, value);
    insert.bind(2, static_cast<long long>(state));
    insert.run();
}

long long UrlStore::count_pending() {
    StoreConnection* connection = this->connection();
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
    StatementUse use(connection->statement(count_pending_rows));
    return use.step() == SQLITE_ROW ? column_as_number(use.get()) : 0;
}

// Empty text also when the database cannot be opened: the page loop ends on empty text, where
// the failure text would be taken for a URL to fetch again and again.
Text UrlStore::next_pending() {
    StoreConnection* connection = this->connection();
    if (!connection)
        return {};
    StatementUse use(connection->statement(select_next_pending));
    return use.step() == SQLITE_ROW ? column_as_text(use.get(), 0) : Text();
}

void UrlStore::mark_done(const Text& url) {
    StoreConnection* connection = this->connection();
    if (!connection)
        return;
    StatementUse use(connection->statement(mark_url_done));
    use.bind(1, db_text_from_gbk(url));
    use.run();
}

void UrlStore::dedupe() {
    StoreConnection* connection = this->connection();
    if (!connection)
        return;
    Transaction write(*connection, "BEGIN IMMEDIATE");
    connection->forget_if_written_elsewhere();
    TableKnowledge& known = connection->knowledge();
    const bool noted_only = connection->watching_changes() && known.free_of_duplicates;
    if (connection->run(noted_only ? delete_noted_duplicates : delete_duplicates))
        known.free_of_duplicates =
            connection->watching_changes() && connection->run(forget_noted_urls);
}

// VACUUM rebuilds the file inside one transaction: it either completes or leaves the database
// as it was. The checkpoint then folds the write-ahead log into data.mdb.
bool UrlStore::compact() {
    StoreConnection* connection = this->connection();
    if (!connection || !connection->run("VACUUM"))
        return false;
    connection->run("PRAGMA wal_checkpoint(TRUNCATE)");
    return true;
}

bool UrlStore::set_status(const Text& url, int status) {
    StoreConnection* connection = this->connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(set_url_status));
    use.bind(1, static_cast<long long>(status));
    use.bind(2, db_text_from_gbk(url));
    return use.run();
}

bool UrlStore::set_results(const Text& url, const RowResults& results) {
    StoreConnection* connection = this->connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(results_update(results)));
    bind_results(use, results, url);
    return use.run();
}

UrlStore::WriteScope::WriteScope(UrlStore& store) : store_(store) {
    StoreConnection* connection = store.connection();
    if (connection && connection->in_autocommit() && connection->run("BEGIN IMMEDIATE"))
        open_on_ = connection;
}

UrlStore::WriteScope::~WriteScope() {
    if (open_on_ && store_.connection_.get() == open_on_ && !open_on_->in_autocommit())
        open_on_->run("ROLLBACK");
}

// A connection opened afresh inside the scope (the file was replaced) rolled the old one back;
// the new one, even at the old address, has no transaction open.
bool UrlStore::WriteScope::commit() {
    StoreConnection* connection = std::exchange(open_on_, nullptr);
    return connection && store_.connection_.get() == connection && !connection->in_autocommit() &&
           connection->run("COMMIT");
}

} // namespace sitecrawler
