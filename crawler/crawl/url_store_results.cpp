// The URL store's reading of the result table: the columns of result_columns.h, the statements
// made from the table's sources.
#include <unordered_map>

#include "crawler/crawl/url_store.h"
#include "crawler/results/result_columns.h"

namespace sitecrawler {

namespace {
// In the table's order: the url index alone would cover the column and give them sorted.
const Text select_urls = "SELECT url FROM url ORDER BY rowid";
// The first source noted for each URL (the table keeps one a URL).
const Text select_sources = "SELECT url, source FROM link_source";

// "SELECT url, url, shoulu, ... FROM url": the URL first, then the url-table columns in their order.
Text url_table_select() {
    Text select = "SELECT url";
    for (const ResultColumn& column : result_columns())
        if (column.source == ColumnSource::url_table)
            select += ", " + Text(column.field);
    return select + " FROM url ORDER BY rowid";
}

// Read apart from table url: a database of the first layout may lack table link_source, and its
// rows are listed all the same.
std::unordered_map<Text, Text> sources_by_url(UrlStore& store) {
    std::unordered_map<Text, Text> sources;
    store.query_rows(select_sources, [&sources](const TextList& columns) {
        if (columns.size() == 2)
            sources.emplace(columns[0], columns[1]);
        return true;
    });
    return sources;
}
} // namespace

bool UrlStore::read_result_rows(const std::function<void(TextList cells)>& row) {
    const std::vector<ResultColumn>& columns = result_columns();
    const std::unordered_map<Text, Text> sources = sources_by_url(*this);
    return query_rows(url_table_select(), [&](const TextList& read) {
        TextList cells(columns.size());
        std::size_t next = 1; // read[0] is the URL
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (columns[k].source == ColumnSource::url_table && next < read.size()) {
                cells[k] = read[next++];
            } else if (columns[k].source == ColumnSource::link_source && !read.empty()) {
                const auto found = sources.find(read[0]);
                cells[k] = found == sources.end() ? Text() : found->second;
            }
        }
        row(std::move(cells));
        return true;
    });
}

std::optional<TextList> UrlStore::row_urls() {
    TextList urls;
    const bool read = query_rows(select_urls, [&urls](const TextList& columns) {
        if (!columns.empty())
            urls.push_back(columns.front());
        return true;
    });
    if (!read)
        return std::nullopt;
    return urls;
}

} // namespace sitecrawler
