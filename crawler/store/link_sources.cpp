/*
 * Writes and reads link_source, one row for a URL with the page it was found on and its depth.
 * Text is converted from GBK on the way in, for the lookup key as well as for the stored values,
 * so source_of finds what note wrote. Without a connection nothing is read or written.
 */
#include "crawler/store/link_sources.h"

#include "crawler/store/store_connection.h"
#include "crawler/store/store_file.h"
#include "crawler/store/store_text.h"

namespace sitecrawler {

namespace {
// OR IGNORE leaves the earlier row as it is, and SQLite does not count the skipped insert as an
// error.
const std::string insert_source =
    "INSERT OR IGNORE INTO link_source (url, source, depth) VALUES (?1, ?2, ?3)";
const std::string select_source = "SELECT source, depth FROM link_source WHERE url = ?1";
const std::string select_depths = "select url, depth from link_source";
} // namespace

bool LinkSources::note(const Text& url, const LinkSource& found) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(insert_source));
    use.bind(1, db_text_from_gbk(url));
    use.bind(2, db_text_from_gbk(found.source));
    use.bind(3, static_cast<long long>(found.depth));
    return use.run();
}

std::optional<LinkSource> LinkSources::source_of(const Text& url) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return std::nullopt;
    StatementUse use(connection->statement(select_source));
    use.bind(1, db_text_from_gbk(url));
    if (!use.get() || use.step() != SQLITE_ROW)
        return std::nullopt;
    return LinkSource{column_as_text(use.get(), 0),
                      static_cast<int>(sqlite3_column_int64(use.get(), 1))};
}

void LinkSources::read_depths(const std::function<void(const Text& url, const Text& depth)>& row) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return;
    bool ran = false;
    std::vector<TextList> rows;
    {
        // The rows are gathered and the statement is let go before the first callback, so the
        // callback may use the store itself.
        StatementUse use(connection->statement(select_depths));
        rows = rows_as_text(use, ran);
    }
    for (const TextList& columns : rows)
        if (columns.size() == 2)
            row(columns[0], columns[1]);
}

} // namespace sitecrawler
