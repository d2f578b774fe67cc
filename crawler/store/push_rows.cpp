/*
 * Reads all URLs with their index state and crawl facts through one joined query, in a single
 * pass. The LEFT JOIN keeps a URL without page facts, whose status and diagnosis are then NULL.
 * The result is all or nothing, so an empty vector means a table without URLs, while nullopt means
 * a failed read.
 */
#include "crawler/store/push_rows.h"

#include "crawler/store/store_connection.h"
#include "crawler/store/store_file.h"
#include "crawler/store/store_text.h"

namespace sitecrawler {

namespace {
// A URL's facts are kept under its first row, as the dedupe keeps it.
const std::string select_rows =
    "SELECT url.url, url.shoulu, url.zhuangtai, f.status, f.diagnosis FROM url LEFT JOIN "
    "page_facts AS f ON f.url_id = url.id WHERE url.url IS NOT NULL AND url.id = (SELECT "
    "min(id) FROM url AS first WHERE first.url = url.url) ORDER BY url.id";

// Tests for NULL before reading, as SQLite's column type is only reliable before a conversion. It
// also keeps a stored 0 apart from no value: zhuangtai 0 is a check without an answer, NULL no
// check.
std::optional<long long> optional_number(sqlite3_stmt* statement, int index) {
    if (sqlite3_column_type(statement, index) == SQLITE_NULL)
        return std::nullopt;
    return column_as_number(statement, index);
}
} // namespace

std::optional<std::vector<PushRow>> PushRows::rows() {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return std::nullopt;
    StatementUse use(connection->statement(select_rows));
    if (!use.get())
        return std::nullopt;
    std::vector<PushRow> rows;
    int step = SQLITE_ROW;
    while ((step = use.step()) == SQLITE_ROW) {
        sqlite3_stmt* row = use.get();
        const std::optional<long long> zhuangtai = optional_number(row, 2);
        const std::optional<long long> status = optional_number(row, 3);
        rows.push_back(
            {.url = column_as_text(row, 0),
             .shoulu = column_as_text(row, 1),
             .zhuangtai = zhuangtai ? std::optional(static_cast<int>(*zhuangtai)) : std::nullopt,
             .crawl_status = status ? std::optional(static_cast<long>(*status)) : std::nullopt,
             .diagnosis = column_as_text(row, 4)});
    }
    // Only SQLITE_DONE marks the real end. Any other code broke off the loop early, and the rows
    // read so far are dropped rather than passed off as the whole table.
    if (step != SQLITE_DONE)
        return std::nullopt;
    return rows;
}

} // namespace sitecrawler
