#include "crawler/store/link_table.h"

#include <algorithm>
#include <array>
#include <bit>

#include "crawler/store/store_connection.h"
#include "crawler/store/store_file.h"
#include "crawler/store/store_text.h"

namespace sitecrawler {

namespace {
// The first row of a URL: the one the dedupe keeps.
const std::string select_row_id = "SELECT id FROM url WHERE url = ?1 ORDER BY id LIMIT 1";
// A page's links go in several rows a statement: most of the cost of one row is the statement's.
// Statements of 16, 8, 4, 2 and 1 rows: a page of 27 links takes four.
constexpr std::size_t most_rows_a_statement = 16;

std::string insert_links(int rows) {
    std::string sql = "INSERT OR IGNORE INTO link (source, target, anchor, nofollow) VALUES ";
    for (int row = 0; row < rows; ++row)
        sql += row == 0 ? "(?, ?, ?, ?)" : ", (?, ?, ?, ?)";
    return sql;
}
const std::array<std::string, 5> insert_link_rows = {
    insert_links(1), insert_links(2), insert_links(4), insert_links(8), insert_links(16)};
const std::string select_problem_links =
    "SELECT t.url, t.zhuangtai, s.url, l.anchor, l.nofollow FROM link AS l "
    "JOIN url AS t ON t.id = l.target JOIN url AS s ON s.id = l.source "
    "WHERE t.zhuangtai >= 300 ORDER BY l.target, l.source";
// The status is the page facts' (the last answer's): the crawl knows it of every page it fetched,
// whether or not the analysis checked the status.
const std::string select_broken_links =
    "SELECT t.url, f.status, s.url, l.anchor FROM link AS l JOIN page_facts AS f ON f.url_id = "
    "l.target JOIN url AS t ON t.id = l.target JOIN url AS s ON s.id = l.source WHERE f.status "
    "BETWEEN 400 AND 599 ORDER BY l.target, l.source LIMIT ?1";
const std::string count_broken_links =
    "SELECT count(*), count(DISTINCT l.target) FROM link AS l JOIN page_facts AS f ON f.url_id = "
    "l.target WHERE f.status BETWEEN 400 AND 599";
// Most anchors are ASCII, the same in GBK and in the database's UTF-8.
bool is_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}
} // namespace

std::optional<long long> LinkTable::row_of(const Text& url) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return std::nullopt;
    StatementUse lookup(connection->statement(select_row_id));
    lookup.bind(1, db_text_from_gbk(url));
    if (lookup.step() != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(lookup.get(), 0);
}

bool LinkTable::note(long long source, const std::vector<FoundLink>& links) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    // In the order found: of two rows of one target in a statement, the first is kept.
    for (std::size_t first = 0; first < links.size();) {
        const std::size_t rows =
            std::bit_floor(std::min(links.size() - first, most_rows_a_statement));
        StatementUse use(connection->statement(
            insert_link_rows[static_cast<std::size_t>(std::countr_zero(rows))]));
        int at = 1;
        for (std::size_t i = first; i < first + rows; ++i) {
            const FoundLink& link = links[i];
            use.bind(at++, source);
            use.bind(at++, link.target);
            if (is_ascii(link.anchor))
                use.bind(at++, link.anchor);
            else
                use.bind(at++, db_text_from_gbk(Text(link.anchor)));
            use.bind(at++, static_cast<long long>(link.nofollow));
        }
        if (!use.run())
            return false;
        first += rows;
    }
    return true;
}

std::vector<TextList> LinkTable::problem_links() {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return {};
    bool ran = false;
    std::vector<TextList> rows;
    {
        StatementUse use(connection->statement(select_problem_links));
        rows = rows_as_text(use, ran);
    }
    for (TextList& row : rows)
        if (row.size() == 5)
            row[4] = row[4] == "1" ? Text("nofollow") : Text();
    return rows;
}

std::optional<BrokenLinks> LinkTable::broken_links(std::size_t most) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return std::nullopt;
    BrokenLinks broken;
    {
        StatementUse use(connection->statement(count_broken_links));
        if (use.step() != SQLITE_ROW)
            return std::nullopt;
        broken.links = sqlite3_column_int64(use.get(), 0);
        broken.targets = sqlite3_column_int64(use.get(), 1);
    }
    StatementUse use(connection->statement(select_broken_links));
    use.bind(1, static_cast<long long>(most));
    int rc = use.step();
    for (; rc == SQLITE_ROW; rc = use.step())
        broken.first.push_back({.target = column_as_text(use.get(), 0),
                                .status = static_cast<long>(sqlite3_column_int64(use.get(), 1)),
                                .source = column_as_text(use.get(), 2),
                                .anchor = column_as_text(use.get(), 3)});
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return broken;
}

} // namespace sitecrawler
