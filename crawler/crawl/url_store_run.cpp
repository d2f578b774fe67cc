// The URL store's run record and the rows the analysis has done (run_record.h).
#include <cstdio>
#include <random>

#include "crawler/crawl/store_connection.h"
#include "crawler/crawl/store_text.h"
#include "crawler/crawl/url_store.h"

namespace sitecrawler {

namespace {
// The id is fixed at 1, so a new record replaces the old one and the table keeps a single row.
const std::string replace_record =
    "INSERT OR REPLACE INTO run_record (id, input, site_host, options, phase, started, "
    "page_in_hand, run_key) VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7)";
const std::string forget_analysed = "DELETE FROM analysed_rows";
const std::string select_record =
    "SELECT input, site_host, options, phase, started, page_in_hand FROM run_record WHERE id = 1";
const std::string update_phase = "UPDATE run_record SET phase = ?1 WHERE id = 1";
const std::string update_page_in_hand = "UPDATE run_record SET page_in_hand = ?1 WHERE id = 1";
// Marks are kept by row id, not by URL: if a URL has rows 4 and 9, both ids go in. Marking it
// again is ignored, and a URL without a row adds nothing.
const std::string insert_analysed =
    "INSERT OR IGNORE INTO analysed_rows (id) SELECT id FROM url WHERE url = ?1";
const std::string replace_append =
    "INSERT OR REPLACE INTO article_append (id, file, size) VALUES (1, ?1, ?2)";
const std::string select_append = "SELECT file, size FROM article_append WHERE id = 1";
const std::string forget_append = "DELETE FROM article_append";
const std::string insert_written =
    "INSERT OR IGNORE INTO written_article (file, url, digest) VALUES (?1, ?2, ?3)";
const std::string select_written =
    "SELECT 1 FROM written_article WHERE file = ?1 AND url = ?2 AND digest = ?3";
// Goes through table url, so a mark whose row has since been deleted gives no URL.
const std::string select_analysed =
    "SELECT url FROM url WHERE id IN (SELECT id FROM analysed_rows)";

// Tells this run from another of the same input started in the same second, so that the
// history copies each (url_store_history.cpp).
std::string new_run_key() {
    std::random_device random;
    std::uniform_int_distribution<unsigned long long> any;
    // Sixteen hex digits and the terminator take 17 bytes. Padding keeps the length fixed: 255
    // becomes 00000000000000ff.
    char key[24];
    std::snprintf(key, sizeof key, "%016llx", any(random));
    return key;
}

// Runs a statement whose only parameter is ?1. It accepts a null connection so that callers can
// pass the result of connection() straight in.
bool run_with_text(StoreConnection* connection, const std::string& sql, const Text& value) {
    if (!connection)
        return false;
    StatementUse use(connection->statement(sql));
    use.bind(1, db_text_from_gbk(value));
    return use.run();
}
} // namespace

bool UrlStore::record_run(const RunRecord& record) {
    StoreConnection* connection = this->connection();
    // The old marks and the noted append go before the record is replaced, so that the new record
    // never stands beside what an earlier run left. If either delete fails, the old record is kept
    // and false is returned.
    if (!connection || !connection->run(forget_analysed) || !connection->run(forget_append))
        return false;
    StatementUse use(connection->statement(replace_record));
    use.bind(1, db_text_from_gbk(record.input));
    use.bind(2, db_text_from_gbk(record.site_host));
    use.bind(3, db_text_from_gbk(options_text(record.options)));
    use.bind(4, db_text_from_gbk(phase_text(record.phase)));
    use.bind(5, db_text_from_gbk(record.started));
    use.bind(6, db_text_from_gbk(record.page_in_hand));
    // Drawn afresh on each call, so recording an equal record again still gives it another key.
    // recorded_run does not read the key back.
    use.bind(7, new_run_key());
    return use.run();
}

std::optional<RunRecord> UrlStore::recorded_run() {
    StoreConnection* connection = this->connection();
    if (!connection)
        return std::nullopt;
    StatementUse use(connection->statement(select_record));
    // No statement and no row give the same answer, so a caller cannot tell a failed read from a
    // database without a record.
    if (!use.get() || use.step() != SQLITE_ROW)
        return std::nullopt;
    // Result columns count from 0, whereas bound parameters count from 1: phase is ?4 in the
    // insert but column 3 here. A phase text that is not recognised makes the whole record count
    // as absent.
    const std::optional<RecordedPhase> phase = phase_from_text(column_as_text(use.get(), 3));
    if (!phase)
        return std::nullopt;
    return RunRecord{
        .input = column_as_text(use.get(), 0),
        .site_host = column_as_text(use.get(), 1),
        .options = options_from_text(column_as_text(use.get(), 2)),
        .phase = *phase,
        .started = column_as_text(use.get(), 4),
        .page_in_hand = column_as_text(use.get(), 5),
    };
}

// Changes the phase alone; the other columns and the analysed rows stay as they are.
bool UrlStore::record_phase(RecordedPhase phase) {
    return run_with_text(connection(), update_phase, phase_text(phase));
}

bool UrlStore::record_page_in_hand(const Text& url) {
    return run_with_text(connection(), update_page_in_hand, url);
}

bool UrlStore::mark_analysed(const Text& url) {
    return run_with_text(connection(), insert_analysed, url);
}

// Holds one note at a time: noting a second file overwrites the first. The size must therefore be
// taken and noted before the append starts, or a later cut would leave part of the new text in
// place.
bool UrlStore::note_article_append(const Text& file, long long size) {
    StoreConnection* connection = this->connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(replace_append));
    use.bind(1, db_text_from_gbk(file));
    use.bind(2, size);
    return use.run();
}

std::optional<std::pair<Text, long long>> UrlStore::noted_article_append() {
    StoreConnection* connection = this->connection();
    if (!connection)
        return std::nullopt;
    StatementUse use(connection->statement(select_append));
    if (!use.get() || use.step() != SQLITE_ROW)
        return std::nullopt;
    return std::pair{column_as_text(use.get(), 0), sqlite3_column_int64(use.get(), 1)};
}

// Clears the whole table, which holds at most the one row with id 1. Succeeds as well when nothing
// was noted.
bool UrlStore::forget_article_append() {
    StoreConnection* connection = this->connection();
    return connection && connection->run(forget_append);
}

bool UrlStore::note_article_written(const Text& file, const Text& url, const Text& digest) {
    StoreConnection* connection = this->connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(insert_written));
    use.bind(1, db_text_from_gbk(file));
    use.bind(2, db_text_from_gbk(url));
    use.bind(3, db_text_from_gbk(digest));
    return use.run();
}

// All three values must match: the same article in another file, or the same URL with a changed
// digest, counts as not written. False is also the answer when the database cannot be opened or
// the lookup fails.
bool UrlStore::article_written(const Text& file, const Text& url, const Text& digest) {
    StoreConnection* connection = this->connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(select_written));
    use.bind(1, db_text_from_gbk(file));
    use.bind(2, db_text_from_gbk(url));
    use.bind(3, db_text_from_gbk(digest));
    return use.step() == SQLITE_ROW;
}

// Several analysed rows of one URL fold into one entry of the set. An empty set can mean no marks
// or no open database.
std::unordered_set<Text> UrlStore::analysed_urls() {
    std::unordered_set<Text> urls;
    StoreConnection* connection = this->connection();
    if (!connection)
        return urls;
    StatementUse use(connection->statement(select_analysed));
    // The loop ends on whatever is not a row, an error included, so the URLs read up to then are
    // still returned.
    while (use.get() && use.step() == SQLITE_ROW)
        urls.insert(column_as_text(use.get(), 0));
    return urls;
}

} // namespace sitecrawler
