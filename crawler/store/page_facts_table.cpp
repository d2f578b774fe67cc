/*
 * Keeps one row of facts for a page, tied to the first row its URL has in table url, and turns
 * PageFacts into columns and back. The order of names in fact_columns governs everything:
 * bind_facts writes in that order and read_facts reads in it. The crawl's calls build on each
 * other: record makes the row, add_inlinks adds to it, and mark_orphans judges by the sums.
 * Diagnoses are set afterwards by row id, as for_each_in_order hands it out. The redirect chain is
 * packed into one text column by hops_text and unpacked by hops_of_text.
 */
#include "crawler/store/page_facts_table.h"

#include <charconv>

#include "crawler/store/store_connection.h"
#include "crawler/store/store_file.h"
#include "crawler/store/store_text.h"

namespace sitecrawler {

namespace {
// The columns in the order bound (from ?2) and read (from 0).
const std::string fact_columns =
    "status, hops, redirect_loop, final_url, first_byte_ms, total_ms, body_bytes, content_type, "
    "canonical, noindex_meta, nofollow_meta, noindex_header, nofollow_header, title, "
    "description, h1_count, script_count, text_hash, simhash, text_chars, depth, inlinks, "
    "robots_disallowed, in_sitemap, orphan, words, missing_phrase, last_modified";
// The same, each named by the alias f.
std::string named_columns(std::string_view columns) {
    // The alias goes at the start and after each space: "status, hops" becomes "f.status, f.hops".
    // The list must therefore have exactly one space after a comma and none elsewhere, also where
    // its string pieces join.
    std::string named = "f.";
    for (const char c : columns)
        named += c == ' ' ? std::string(" f.") : std::string(1, c);
    return named;
}
// The first row of the url, as the dedupe keeps it.
const std::string insert_facts =
    "INSERT OR REPLACE INTO page_facts (url_id, " + fact_columns +
    ") SELECT id, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
    "?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29 FROM url WHERE url = ?1 ORDER BY id "
    "LIMIT 1";
// Adds to the count instead of setting it: 3 and then 2 make 5. min(id) picks the same row as
// insert_facts does.
const std::string update_inlinks = "UPDATE page_facts SET inlinks = inlinks + ?2 WHERE url_id = "
                                   "(SELECT min(id) FROM url WHERE url = ?1)";
// The start page is no orphan, whatever links it.
const std::string update_orphans =
    "UPDATE page_facts SET orphan = 1 WHERE in_sitemap AND inlinks = 0 AND depth > 0";
// For an unknown url min(id) is NULL, which equals no url_id, so no row comes back.
const std::string select_facts = "SELECT " + fact_columns +
                                 " FROM page_facts WHERE url_id = (SELECT min(id) FROM url "
                                 "WHERE url = ?1)";
// Table url has a title too: the facts' columns are named by their table.
const std::string select_in_order = "SELECT url.id, url.url, " + named_columns(fact_columns) +
                                    " FROM url JOIN page_facts AS f ON f.url_id = url.id "
                                    "WHERE url.id > ?1 ORDER BY url.id LIMIT ?2";
// The diagnosis stands before the facts, at index 1, so the facts start at index 2 here as in
// select_in_order.
const std::string select_diagnosed = "SELECT url.url, f.diagnosis, " + named_columns(fact_columns) +
                                     " FROM url JOIN page_facts AS f ON f.url_id = url.id "
                                     "ORDER BY url.id";
const std::string update_diagnosis = "UPDATE page_facts SET diagnosis = ?2 WHERE url_id = ?1";
const std::string select_diagnosis = "SELECT diagnosis FROM page_facts WHERE url_id = (SELECT "
                                     "min(id) FROM url WHERE url = ?1)";

long long flag(bool value) {
    return value ? 1 : 0;
}

// Binds the 28 columns of fact_columns to ?2 up to ?29. A new column needs its name there, one
// more placeholder in insert_facts, and a line at the same place both here and in read_facts; a
// line out of place would shift values into wrong columns without an error from SQLite.
void bind_facts(StatementUse& use, const PageFacts& facts) {
    // ?1 is the URL, bound by record.
    int at = 2;
    const auto number = [&](long long value) { use.bind(at++, value); };
    const auto text = [&](const Text& value) { use.bind(at++, db_text_from_gbk(value)); };
    number(facts.status);
    text(hops_text(facts.hops));
    number(flag(facts.redirect_loop));
    text(facts.final_url);
    number(facts.first_byte_ms);
    number(facts.total_ms);
    number(facts.body_bytes);
    text(facts.content_type);
    text(facts.canonical);
    number(flag(facts.noindex_meta));
    number(flag(facts.nofollow_meta));
    number(flag(facts.noindex_header));
    number(flag(facts.nofollow_header));
    text(facts.title);
    text(facts.description);
    number(facts.h1_count);
    number(facts.script_count);
    number(static_cast<long long>(facts.text_hash)); // the bits as they are, as SQLite's
    number(static_cast<long long>(facts.simhash));   // integers are signed
    number(facts.text_chars);
    number(facts.depth);
    number(facts.inlinks);
    number(flag(facts.robots_disallowed));
    number(flag(facts.in_sitemap));
    number(flag(facts.orphan));
    number(facts.words);
    number(flag(facts.missing_phrase));
    text(facts.last_modified);
}

// The facts from column `at` of the row on.
PageFacts read_facts(sqlite3_stmt* row, int at = 0) {
    // Both helpers move `at` on by one, so the order of the statements below decides which column
    // goes where. Each value has a statement of its own because C++ does not fix the order in
    // which function arguments are evaluated.
    const auto number = [&] { return sqlite3_column_int64(row, at++); };
    const auto text = [&] { return column_as_text(row, at++); };
    PageFacts facts;
    facts.status = static_cast<long>(number());
    facts.hops = hops_of_text(text());
    facts.redirect_loop = number() != 0;
    facts.final_url = text();
    facts.first_byte_ms = number();
    facts.total_ms = number();
    facts.body_bytes = number();
    facts.content_type = text();
    facts.canonical = text();
    facts.noindex_meta = number() != 0;
    facts.nofollow_meta = number() != 0;
    facts.noindex_header = number() != 0;
    facts.nofollow_header = number() != 0;
    facts.title = text();
    facts.description = text();
    facts.h1_count = static_cast<int>(number());
    facts.script_count = static_cast<int>(number());
    // Undoes the cast of bind_facts: a hash with all 64 bits set is stored as -1 and comes back
    // with all bits set.
    facts.text_hash = static_cast<std::uint64_t>(number());
    facts.simhash = static_cast<std::uint64_t>(number());
    facts.text_chars = number();
    facts.depth = static_cast<int>(number());
    facts.inlinks = number();
    facts.robots_disallowed = number() != 0;
    facts.in_sitemap = number() != 0;
    facts.orphan = number() != 0;
    facts.words = number();
    facts.missing_phrase = number() != 0;
    facts.last_modified = text();
    return facts;
}
} // namespace

// Recording a page again replaces its whole row. The inlinks added since are overwritten by
// facts.inlinks, and the diagnosis is lost, as the insert does not name that column. So
// add_inlinks and set_diagnosis belong after the last record of a page.
bool PageFactsTable::record(const Text& url, const PageFacts& facts) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(insert_facts));
    use.bind(1, db_text_from_gbk(url));
    bind_facts(use, facts);
    // For a URL missing from table url the inner SELECT gives no row and the statement still
    // succeeds; the change count turns that case into false.
    return use.run() && sqlite3_changes(sqlite3_db_handle(use.get())) > 0;
}

// A page without a facts row is left out silently: the update touches no row and is still no
// failure.
bool PageFactsTable::add_inlinks(const Text& url, long long inlinks) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(update_inlinks));
    use.bind(1, db_text_from_gbk(url));
    use.bind(2, inlinks);
    return use.run();
}

// Call it once the inlinks are complete: it sets the flag where the count is 0 and does not clear
// it if links are added later.
bool PageFactsTable::mark_orphans() {
    StoreConnection* connection = file_.connection();
    return connection && connection->run(update_orphans);
}

std::optional<PageFacts> PageFactsTable::facts_of(const Text& url) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return std::nullopt;
    StatementUse use(connection->statement(select_facts));
    use.bind(1, db_text_from_gbk(url));
    if (!use.get() || use.step() != SQLITE_ROW)
        return std::nullopt;
    return read_facts(use.get());
}

// Reads the table in portions by id. The caller passes the last id it was given to get the next
// portion: with ids 4, 7 and 9 and a count of 2, after_id 0 gives 4 and 7, and after_id 7 gives 9.
bool PageFactsTable::for_each_in_order(
    long long after_id, long long count,
    const std::function<void(long long url_id, const Text& url, const PageFacts& facts)>& page) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(select_in_order));
    if (!use.get())
        return false;
    use.bind(1, after_id);
    use.bind(2, count);
    int step = SQLITE_ROW;
    // The callback runs while this statement is still being stepped. Taking another statement from
    // the connection may start the statement cache over, so writes such as set_diagnosis belong
    // after the loop.
    while ((step = use.step()) == SQLITE_ROW)
        page(sqlite3_column_int64(use.get(), 0), column_as_text(use.get(), 1),
             read_facts(use.get(), 2));
    // SQLITE_DONE tells a finished read from one broken off by an error. A portion without rows is
    // a success too, so the caller must notice the end by getting no page.
    return step == SQLITE_DONE;
}

bool PageFactsTable::for_each_diagnosed(
    const std::function<void(const Text& url, const PageFacts& facts, const Text& diagnosis)>&
        page) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(select_diagnosed));
    if (!use.get())
        return false;
    int step = SQLITE_ROW;
    while ((step = use.step()) == SQLITE_ROW)
        page(column_as_text(use.get(), 0), read_facts(use.get(), 2), column_as_text(use.get(), 1));
    return step == SQLITE_DONE;
}

// Takes the row id, not the URL, which spares the lookup by text. An id without a facts row
// changes nothing.
bool PageFactsTable::set_diagnosis(long long url_id, const Text& diagnosis) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(update_diagnosis));
    use.bind(1, url_id);
    use.bind(2, db_text_from_gbk(diagnosis));
    return use.run();
}

// Nothing means that the page has no facts row or could not be read.
std::optional<Text> PageFactsTable::diagnosis_of(const Text& url) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return std::nullopt;
    StatementUse use(connection->statement(select_diagnosis));
    use.bind(1, db_text_from_gbk(url));
    if (!use.get() || use.step() != SQLITE_ROW)
        return std::nullopt;
    return column_as_text(use.get(), 0);
}

// One line for a hop, status and location parted by a space: a 301 to A and then a 302 to B give
// "301 A", a newline and "302 B". No hops give empty text.
Text hops_text(const std::vector<PageHop>& hops) {
    Text text;
    for (const PageHop& hop : hops)
        text += (text.empty() ? "" : "\n") + std::to_string(hop.status) + " " + hop.location;
    return text;
}

std::vector<PageHop> hops_of_text(const Text& text) {
    std::vector<PageHop> hops;
    std::size_t start = 0;
    while (start < text.size()) {
        // The last line has no newline after it; find then gives npos, which min brings back to
        // the end of the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = std::string_view(text).substr(start, end - start);
        const std::size_t space = line.find(' ');
        PageHop hop;
        // The min keeps the range inside a line without a space. Where no digits stand first,
        // from_chars leaves the status at 0.
        std::from_chars(line.data(), line.data() + std::min(space, line.size()), hop.status);
        // Only the first space parts the two, so further spaces stay in the location.
        if (space != std::string_view::npos)
            hop.location = Text(line.substr(space + 1));
        hops.push_back(std::move(hop));
        // Steps over the newline. After the last line this lies beyond the size and ends the loop.
        start = end + 1;
    }
    return hops;
}

} // namespace sitecrawler
