/*
 * Writes what was found out about a URL into its rows of table url, and reads those rows back as
 * report cells. The UPDATE is put together from the fields that are present, and its values are
 * bound in that same order. The SELECT is put together from result_columns(), with the URL in
 * front so that the source of a link, read separately, can be matched to its row. Conversion
 * between GBK and UTF-8 happens as values are bound or read.
 */
#include "crawler/store/url_results.h"

#include <unordered_map>

#include "crawler/results/result_columns.h"
#include "crawler/store/store_connection.h"
#include "crawler/store/store_file.h"
#include "crawler/store/store_text.h"

namespace sitecrawler {

namespace {
const std::string set_url_status = "UPDATE url SET zhuangtai = ?1 WHERE url = ?2";
// In the table's order: the url index alone would cover the column and give them sorted.
const std::string select_urls = "SELECT url FROM url ORDER BY rowid";
// The first source noted for each URL (the table keeps one a URL).
const std::string select_sources = "SELECT url, source FROM link_source";
const std::string count_all_rows = "select count(id) as total from url";
// One of the two columns being set is enough for a row to count.
const std::string count_rows_with_results =
    "select count(id) from url where shoulu is not null or zhuangtai is not null";

// Absent fields are left out of the statement, so their stored values stay; shoulu is written
// every time. With only kuaizhao and zishu present the result is "UPDATE url SET shoulu = ?,
// kuaizhao = ?, zishu = ? WHERE url = ?".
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

// The placeholders have no numbers, so the tests here must follow the order of results_update
// exactly; a field added or moved in one alone would shift the later values into wrong columns.
// With kuaizhao and zishu present, shoulu is 1, kuaizhao 2, zishu 3 and the URL 4.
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

// "SELECT url.url, url.url, url.shoulu, ..., f.diagnosis, ... FROM url LEFT JOIN page_facts":
// the URL first, then the columns of table url and of the page facts in their order. Without
// `facts` (a database that could not take the table, on a full disk) those columns are empty.
std::string url_table_select(bool facts) {
    std::string select = "SELECT url.url";
    // Fields go into the SQL as they stand, so each must be a valid column name. A NULL in place
    // of a page fact keeps the later columns at their positions, and columns from link_source are
    // skipped here because read_result_rows fills them in.
    for (const ResultColumn& column : result_columns()) {
        if (column.source == ColumnSource::url_table)
            select += ", url." + std::string(column.field);
        else if (column.source == ColumnSource::page_facts)
            select += facts ? ", f." + std::string(column.field) : std::string(", NULL");
    }
    // The left join keeps rows without facts, and url_id being the primary key of page_facts means
    // that no row of table url comes out twice.
    return select + " FROM url" + (facts ? " LEFT JOIN page_facts AS f ON f.url_id = url.id" : "") +
           " ORDER BY url.rowid";
}

std::vector<TextList> read_rows(StoreConnection& connection, const std::string& select, bool& ran) {
    StatementUse use(connection.statement(select));
    return rows_as_text(use, ran);
}

// Any failure of the joined SELECT leads to the second attempt, whose rows replace those the first
// had read before failing. `ran` then tells of the second alone.
std::vector<TextList> read_table_rows(StoreConnection& connection, bool& ran) {
    std::vector<TextList> rows = read_rows(connection, url_table_select(true), ran);
    if (!ran)
        rows = read_rows(connection, url_table_select(false), ran);
    return rows;
}

// Read apart from table url: a database of the first layout may lack table link_source, and its
// rows are listed all the same.
std::unordered_map<Text, Text> sources_by_url(StoreConnection& connection) {
    // Keyed by the URL after conversion to GBK, the same form in which read_result_rows looks it
    // up. Whether the SELECT ran to its end is ignored: a URL without an entry just gets an empty
    // source.
    std::unordered_map<Text, Text> sources;
    bool ran = false;
    for (TextList& columns : read_rows(connection, select_sources, ran))
        if (columns.size() == 2)
            sources.emplace(std::move(columns[0]), std::move(columns[1]));
    return sources;
}

// -1 when the database cannot be opened, but 0 when the statement yields no row, a failed one
// included.
long long number_of(StoreFile& file, const std::string& select) {
    StoreConnection* connection = file.connection();
    if (!connection)
        return -1;
    StatementUse use(connection->statement(select));
    return use.step() == SQLITE_ROW ? column_as_number(use.get(), 0) : 0;
}
} // namespace

bool UrlResults::set_status(const Text& url, int status) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(set_url_status));
    use.bind(1, static_cast<long long>(status));
    use.bind(2, db_text_from_gbk(url));
    return use.run();
}

// Every row holding the URL is updated, duplicates included. The SQL text varies with the set of
// fields present, so it is built anew for each call.
bool UrlResults::set_results(const Text& url, const RowResults& results) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(results_update(results)));
    bind_results(use, results, url);
    return use.run();
}

bool UrlResults::read_result_rows(const std::function<void(TextList cells)>& row) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    const std::vector<ResultColumn>& columns = result_columns();
    const std::unordered_map<Text, Text> sources = sources_by_url(*connection);
    bool ran = false;
    // The rows are all in memory and the statement's use has ended before the first callback. On a
    // failure part of the way, the rows read until then are still passed on, and false is returned
    // after them.
    for (const TextList& read : read_table_rows(*connection, ran)) {
        TextList cells(columns.size());
        std::size_t next = 1; // read[0] is the URL
        // `next` moves only for columns that the SELECT delivered. For columns from url_table,
        // link_source and page_facts, in that order, read holds the URL, a and f, and the cells
        // become a, the source, f. A column of another origin stays empty.
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const ColumnSource source = columns[k].source;
            if ((source == ColumnSource::url_table || source == ColumnSource::page_facts) &&
                next < read.size()) {
                cells[k] = read[next++];
            } else if (source == ColumnSource::link_source && !read.empty()) {
                const auto found = sources.find(read[0]);
                cells[k] = found == sources.end() ? Text() : found->second;
            }
        }
        row(std::move(cells));
    }
    return ran;
}

// Unlike read_result_rows, a failure part of the way gives nothing, not a shortened list. A URL
// with several rows appears once for each.
std::optional<TextList> UrlResults::row_urls() {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return std::nullopt;
    bool ran = false;
    TextList urls;
    for (TextList& columns : read_rows(*connection, select_urls, ran))
        if (!columns.empty())
            urls.push_back(std::move(columns.front()));
    if (!ran)
        return std::nullopt;
    return urls;
}

long long UrlResults::count_rows() {
    return number_of(file_, count_all_rows);
}

// The -1 of a database that cannot be opened counts as holding no results.
bool UrlResults::holds_results() {
    return number_of(file_, count_rows_with_results) > 0;
}

} // namespace sitecrawler
