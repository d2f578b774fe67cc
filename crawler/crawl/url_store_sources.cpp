// The URL store's link sources: where each URL of the run was first found (table link_source).
#include "crawler/crawl/store_connection.h"
#include "crawler/crawl/store_text.h"
#include "crawler/crawl/url_store.h"

namespace sitecrawler {

namespace {
const std::string insert_source =
    "INSERT OR IGNORE INTO link_source (url, source, depth) VALUES (?1, ?2, ?3)";
const std::string select_source = "SELECT source, depth FROM link_source WHERE url = ?1";
} // namespace

bool UrlStore::note_link_source(const Text& url, const LinkSource& found) {
    StoreConnection* connection = this->connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(insert_source));
    use.bind(1, db_text_from_gbk(url));
    use.bind(2, db_text_from_gbk(found.source));
    use.bind(3, static_cast<long long>(found.depth));
    return use.run();
}

std::optional<LinkSource> UrlStore::link_source(const Text& url) {
    StoreConnection* connection = this->connection();
    if (!connection)
        return std::nullopt;
    StatementUse use(connection->statement(select_source));
    use.bind(1, db_text_from_gbk(url));
    if (!use.get() || use.step() != SQLITE_ROW)
        return std::nullopt;
    return LinkSource{column_as_text(use.get(), 0),
                      static_cast<int>(sqlite3_column_int64(use.get(), 1))};
}

} // namespace sitecrawler
