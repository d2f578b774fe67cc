/*
 * Keeps the state of the current run in the database, so that it can be read back and continued.
 * The run is the single row 1 of run_record, and analysed_rows lists the URLs already done.
 * record_run has to come first: it clears the marks of the run before and writes the row, while
 * the later updates of phase, page in hand and engine counts change nothing when row 1 is missing.
 * recorded_run and analysed_urls read it all back.
 */
#include "crawler/store/run_journal.h"

#include <cstdio>
#include <random>

#include "crawler/store/store_connection.h"
#include "crawler/store/store_file.h"
#include "crawler/store/store_text.h"

namespace sitecrawler {

namespace {
// The fixed id with OR REPLACE keeps one run at most. Replacing deletes the old row, so columns
// not listed here, such as queries, episodes and pace, go back to their defaults.
const std::string replace_record =
    "INSERT OR REPLACE INTO run_record (id, input, site_host, options, phase, started, "
    "page_in_hand, run_key, url_list) VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
const std::string forget_analysed = "DELETE FROM analysed_rows";
const std::string select_record =
    "SELECT input, site_host, options, phase, started, page_in_hand, url_list FROM run_record "
    "WHERE id = 1";
const std::string update_phase = "UPDATE run_record SET phase = ?1 WHERE id = 1";
const std::string update_page_in_hand = "UPDATE run_record SET page_in_hand = ?1 WHERE id = 1";
// The right-hand sides read the row as it was: the queries before the first episode count those
// of the earlier passes of a continued run.
const std::string add_engine_counts =
    "UPDATE run_record SET queries_before_episode = CASE WHEN queries_before_episode IS NULL AND "
    "?3 >= 0 THEN queries + ?3 ELSE queries_before_episode END, queries = queries + ?1, "
    "episodes = episodes + ?2, pace = ?4 WHERE id = 1";
// Marks every row with this URL. A URL without a row selects nothing, so nothing is inserted.
const std::string insert_analysed =
    "INSERT OR IGNORE INTO analysed_rows (id) SELECT id FROM url WHERE url = ?1";
const std::string forget_append = "DELETE FROM article_append";
const std::string select_analysed =
    "SELECT url FROM url WHERE id IN (SELECT id FROM analysed_rows)";

// Tells this run from another of the same input started in the same second, so that the
// history copies each (history_store.cpp).
std::string new_run_key() {
    // One 64-bit number as 16 hex digits, padded with zeros: 255 gives 00000000000000ff. The
    // buffer has room for these and the closing zero.
    std::random_device random;
    std::uniform_int_distribution<unsigned long long> any;
    char key[24];
    std::snprintf(key, sizeof key, "%016llx", any(random));
    return key;
}

// The shared path of the methods that store one text; the SQL must take it as ?1, its only
// parameter.
bool run_with_text(StoreConnection* connection, const std::string& sql, const Text& value) {
    if (!connection)
        return false;
    StatementUse use(connection->statement(sql));
    use.bind(1, db_text_from_gbk(value));
    return use.run();
}
} // namespace

bool RunJournal::record_run(const RunRecord& record) {
    StoreConnection* connection = file_.connection();
    // analysed_rows holds ids of table url, so marks left from the run before could pass for rows
    // of the new one.
    if (!connection || !connection->run(forget_analysed) || !connection->run(forget_append))
        return false;
    StatementUse use(connection->statement(replace_record));
    use.bind(1, db_text_from_gbk(record.input));
    use.bind(2, db_text_from_gbk(record.site_host));
    use.bind(3, db_text_from_gbk(options_text(record.options)));
    use.bind(4, db_text_from_gbk(phase_text(record.phase)));
    use.bind(5, db_text_from_gbk(record.started));
    use.bind(6, db_text_from_gbk(record.page_in_hand));
    use.bind(7, new_run_key());
    use.bind(8, record.url_list ? 1LL : 0LL);
    return use.run();
}

std::optional<RunRecord> RunJournal::recorded_run() {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return std::nullopt;
    StatementUse use(connection->statement(select_record));
    if (!use.get() || use.step() != SQLITE_ROW)
        return std::nullopt;
    // A phase text that is not recognised counts as no recorded run, rather than continuing from a
    // guessed point.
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
        .url_list = sqlite3_column_int(use.get(), 6) != 0,
    };
}

bool RunJournal::record_phase(RecordedPhase phase) {
    return run_with_text(file_.connection(), update_phase, phase_text(phase));
}

bool RunJournal::record_page_in_hand(const Text& url) {
    return run_with_text(file_.connection(), update_page_in_hand, url);
}

bool RunJournal::mark_analysed(const Text& url) {
    return run_with_text(file_.connection(), insert_analysed, url);
}

// Takes the counts of this pass alone, as the SQL adds them to the stored ones; only pace is
// replaced. With 40 queries stored and no episode yet, a pass of 25 queries whose first episode
// came after 10 stores 40 + 10 = 50 before the episode and 65 in all. Once set, the 50 stays.
bool RunJournal::record_engine_counts(long long queries, long long episodes,
                                      std::optional<long long> before_first_episode, double pace) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(add_engine_counts));
    use.bind(1, queries);
    use.bind(2, episodes);
    // -1 stands for no episode, since the SQL only accepts ?3 >= 0; 0 is a real value, an episode
    // before the pass's first query.
    use.bind(3, before_first_episode.value_or(-1));
    use.bind(4, pace);
    return use.run();
}

std::unordered_set<Text> RunJournal::analysed_urls() {
    std::unordered_set<Text> urls;
    StoreConnection* connection = file_.connection();
    if (!connection)
        return urls;
    StatementUse use(connection->statement(select_analysed));
    // A statement that could not be prepared gives an empty set, the same as a run with nothing
    // analysed.
    while (use.get() && use.step() == SQLITE_ROW)
        urls.insert(column_as_text(use.get(), 0));
    return urls;
}

} // namespace sitecrawler
