#include "crawler/store/url_queue.h"

#include <vector>

#include "crawler/store/store_connection.h"
#include "crawler/store/store_file.h"
#include "crawler/store/store_text.h"

namespace sitecrawler {

namespace {
// "+state" keeps the lookup on the url index (the state index would visit every pending row).
const std::string select_pending_copy = "SELECT 1 FROM url WHERE url = ?1 AND +state = 0";
const std::string insert_url = "INSERT INTO url (url, state) VALUES (?1, ?2)";
const std::string count_pending_rows = "select count(id) as total from url where state = 0";
const std::string count_done_rows = "select count(id) from url where state = 1";
// The first pending row in insertion order.
const std::string select_next_pending = "SELECT url FROM url WHERE state = 0 ORDER BY id LIMIT 1";
const std::string select_first_pending_row =
    "SELECT id, url FROM url WHERE state = 0 ORDER BY id LIMIT 1";
const std::string mark_row_as_done = "UPDATE url SET state = 1 WHERE id = ?1";
const std::string select_last_done = "select url from url where state = 1 order by id desc limit 1";
const std::string select_urls = "SELECT id, url, state FROM url ORDER BY id";
const std::string mark_url_done = "UPDATE url SET state = 1 WHERE url = ?1";
const std::string clear_all = "delete from url";
const std::string forget_link_sources = "DELETE FROM link_source";
const std::string forget_links = "DELETE FROM link";
const std::string forget_page_facts = "DELETE FROM page_facts";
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
} // namespace

bool UrlQueue::clear() {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    connection->forget_if_written_elsewhere();
    if (!connection->run(clear_all))
        return false;
    // Fails only where the table could not be made: then it holds nothing.
    connection->run(forget_link_sources);
    connection->run(forget_links);
    connection->run(forget_page_facts);
    // An empty table holds no duplicates and no pending row.
    TableKnowledge& known = connection->knowledge();
    known.free_of_duplicates = connection->watching_changes() && connection->run(forget_noted_urls);
    known.pending_count_known = connection->watching_changes() && connection->run(no_pending_rows);
    return true;
}

std::optional<long long> UrlQueue::add_if_new(const Text& url, int state) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return std::nullopt;
    const std::string value = db_text_from_gbk(url);
    int found = SQLITE_ERROR;
    {
        StatementUse lookup(connection->statement(select_pending_copy));
        lookup.bind(1, value);
        found = lookup.step();
    }
    if (found != SQLITE_DONE) // pending already, or the lookup failed
        return std::nullopt;
    StatementUse insert(connection->statement(insert_url));
    insert.bind(1, value);
    insert.bind(2, static_cast<long long>(state));
    if (!insert.run())
        return std::nullopt;
    return sqlite3_last_insert_rowid(sqlite3_db_handle(insert.get()));
}

long long UrlQueue::count_pending() {
    StoreConnection* connection = file_.connection();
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
    return use.step() == SQLITE_ROW ? column_as_number(use.get(), 0) : 0;
}

long long UrlQueue::count_done() {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return -1;
    StatementUse use(connection->statement(count_done_rows));
    return use.step() == SQLITE_ROW ? column_as_number(use.get(), 0) : 0;
}

// Empty text also when the database cannot be opened: the page loop ends on empty text, where
// the failure text would be taken for a URL to fetch again and again.
Text UrlQueue::next_pending() {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return {};
    StatementUse use(connection->statement(select_next_pending));
    return use.step() == SQLITE_ROW ? column_as_text(use.get(), 0) : Text();
}

std::optional<UrlQueue::PendingRow> UrlQueue::first_pending_row() {
    StoreConnection* connection = file_.connection_at_path();
    if (!connection)
        return std::nullopt;
    StatementUse use(connection->statement(select_first_pending_row));
    if (use.step() != SQLITE_ROW)
        return std::nullopt;
    return PendingRow{sqlite3_column_int64(use.get(), 0), column_as_text(use.get(), 1)};
}

bool UrlQueue::mark_row_done(long long id) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(mark_row_as_done));
    use.bind(1, id);
    return use.run() && sqlite3_changes(sqlite3_db_handle(use.get())) == 1;
}

std::optional<Text> UrlQueue::last_done() {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return std::nullopt;
    StatementUse use(connection->statement(select_last_done));
    if (use.step() != SQLITE_ROW)
        return std::nullopt;
    return column_as_text(use.get(), 0);
}

void UrlQueue::mark_done(const Text& url) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return;
    StatementUse use(connection->statement(mark_url_done));
    use.bind(1, db_text_from_gbk(url));
    use.run();
}

void UrlQueue::dedupe() {
    StoreConnection* connection = file_.connection();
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

// A state that is not "0" (NULL included) counts as done, as the page loop never takes it. The
// rows are read to the end before `row` sees them; a row's id kept as a number costs less memory
// than as a text, which counts at a million rows.
bool UrlQueue::read_urls(const std::function<void(long long id, const Text& url, bool done)>& row) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    struct Row {
        long long id;
        Text url;
        bool done;
    };
    std::vector<Row> rows;
    int rc = SQLITE_ERROR;
    {
        StatementUse use(connection->statement(select_urls));
        for (rc = use.step(); rc == SQLITE_ROW; rc = use.step())
            rows.push_back({sqlite3_column_int64(use.get(), 0), column_as_text(use.get(), 1),
                            column_as_text(use.get(), 2) != "0"});
    }
    for (const Row& found : rows)
        row(found.id, found.url, found.done);
    return rc == SQLITE_DONE;
}

} // namespace sitecrawler
