/*
 * Copies the run held in data.mdb into the attached history database and reads the kept runs back.
 * finish_recorded_run inserts the run's own row, then its URL rows under the new row's id, then
 * marks the record 'listed', with one write scope around the three steps. The readers take a run
 * id as runs() lists it and give an empty answer when the history is not attached. The column
 * indexes in the readers follow the order of names in the SELECT statements above them, so the two
 * must change together.
 */
#include "crawler/store/history_store.h"

#include "common/text/charset.h"
#include "crawler/store/run_record.h"
#include "crawler/store/store_connection.h"
#include "crawler/store/store_file.h"
#include "crawler/store/store_schema.h"
#include "crawler/store/store_text.h"

namespace sitecrawler {

namespace {
// The record names the run; one that is finished already was copied when it finished. The two
// files commit one after the other: a run whose copy was committed before a crash cut the mark
// short is known by its key, start and input, and not copied twice.
const std::string insert_run =
    "INSERT INTO history.history_run (input, site_host, options, started, finished, run_key, "
    "queries, episodes, queries_before_episode, pace) SELECT input, site_host, options, started, "
    "?1, run_key, queries, episodes, queries_before_episode, pace FROM main.run_record AS record "
    "WHERE id = 1 AND phase <> 'listed' AND NOT EXISTS (SELECT 1 FROM history.history_run AS "
    "kept WHERE kept.run_key = record.run_key AND kept.started = record.started AND kept.input "
    "= record.input)";
// A row without page facts (none kept of the run, or of that page) keeps NULL in their columns.
const std::string insert_rows =
    "INSERT INTO history.history_row (run, url, shoulu, kuaizhao, zhuangtai, yuanchuangdu, "
    "zishu, title, source, diagnosis, final_url, canonical, noindex, inlinks, description) "
    "SELECT ?1, url.url, shoulu, kuaizhao, zhuangtai, yuanchuangdu, zishu, url.title, "
    "link_source.source, facts.diagnosis, facts.final_url, facts.canonical, facts.noindex_meta "
    "OR facts.noindex_header, facts.inlinks, facts.description FROM main.url LEFT JOIN "
    "main.link_source ON link_source.url = url.url LEFT JOIN main.page_facts AS facts ON "
    "facts.url_id = url.id WHERE url.url IS NOT NULL ORDER BY url.id";
// The phase written here is the one insert_run excludes, so a second call for the same record
// inserts nothing.
const std::string mark_finished = "UPDATE run_record SET phase = 'listed' WHERE id = 1";
// In the order they started: runs merged from other machines (run_bundle.h) take their place in
// time, not at the end.
const std::string select_runs =
    "SELECT id, input, site_host, options, started, finished, queries, episodes, "
    "queries_before_episode, pace, machine FROM history.history_run ORDER BY started, id";
const std::string select_rows =
    "SELECT url, shoulu, kuaizhao, zhuangtai, yuanchuangdu, zishu, title, source, diagnosis, "
    "final_url, canonical, noindex, inlinks, description FROM history.history_row WHERE run = "
    "?1 ORDER BY rowid";
// data.mdb holds the run's own tables while its record is the one the run was copied under.
const std::string select_run_in_data_file =
    "SELECT 1 FROM history.history_run AS kept JOIN main.run_record AS record ON kept.run_key = "
    "record.run_key AND kept.started = record.started AND kept.input = record.input WHERE "
    "kept.id = ?1 AND record.id = 1";
const std::string count_indexed_rows =
    "SELECT count(*) FROM history.history_row WHERE run = ?1 AND shoulu = ?2";

// SQLite reads NULL as 0.0, so the type is asked first, before a conversion could change what it
// reports. A stored 0 thus stays apart from a value that was not kept.
std::optional<double> optional_real(sqlite3_stmt* statement, int index) {
    if (sqlite3_column_type(statement, index) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_double(statement, index);
}

std::optional<long long> optional_number(sqlite3_stmt* statement, int index) {
    if (sqlite3_column_type(statement, index) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int64(statement, index);
}

// Three answers: NULL gives nothing, 0 gives false, another number gives true. The noindex column
// needs this, because insert_rows leaves it NULL for a page without facts (NULL OR NULL is NULL).
std::optional<bool> optional_flag(sqlite3_stmt* statement, int index) {
    const std::optional<long long> number = optional_number(statement, index);
    return number ? std::optional(*number != 0) : std::nullopt;
}

std::optional<int> optional_whole(sqlite3_stmt* statement, int index) {
    const std::optional<long long> number = optional_number(statement, index);
    return number ? std::optional(static_cast<int>(*number)) : std::nullopt;
}

// The rows of table url under the history run just inserted.
bool copy_rows(StoreConnection& connection) {
    // SQLite keeps this id per connection and moves it with each successful insert, so it must be
    // read right after insert_run and before insert_rows adds rows of its own.
    const long long run_id = connection.number("SELECT last_insert_rowid()");
    StatementUse use(connection.statement(insert_rows));
    use.bind(1, run_id);
    return use.run();
}
} // namespace

// The error is cleared first, so error() speaks of the latest call only. A true result means the
// mark was committed, not that a copy was made: without a history database the result can be true
// with the error set.
bool HistoryStore::finish_recorded_run() {
    error_.reset();
    // Opened before the first statement so that the copy and the mark share one write. The early
    // returns below leave it without a commit.
    FileWriteScope write(file_);
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    // A history that cannot be attached does not keep the run from being finished: the reason is
    // kept for error() and the mark alone is written.
    if (!connection->history_attached()) {
        error_ = connection->history_error();
        return connection->run(mark_finished) && write.commit();
    }
    bool inserted = false;
    { // one statement at a time: the next may start the statement cache over
        StatementUse use(connection->statement(insert_run));
        // This value fills the finished column; the started column is taken from the record
        // itself.
        use.bind(1, db_text_from_gbk(run_start_time()));
        if (!use.run()) {
            error_ = connection->last_error();
            return false;
        }
        // No row is inserted when there is no record, when it is 'listed' already, or when the
        // history has a run of the same key, start and input. copy_rows must then be skipped, as
        // last_insert_rowid() would name some earlier insert and the URL rows would go under a
        // wrong run.
        inserted = sqlite3_changes(sqlite3_db_handle(use.get())) > 0;
    }
    if (inserted && !copy_rows(*connection)) {
        error_ = connection->last_error();
        return false;
    }
    // Also reached when nothing was inserted, so a run that was copied earlier but not marked gets
    // its mark now. Marking comes last because a record marked before a failed copy would be
    // passed over by insert_run the next time.
    return connection->run(mark_finished) && write.commit();
}

// Takes the folder of the store's own file and puts the history's file name there; nothing is
// opened or checked.
std::filesystem::path HistoryStore::file() const {
    return file_.path().parent_path() / history_file_name;
}

std::vector<HistoryRun> HistoryStore::runs() {
    std::vector<HistoryRun> runs;
    StoreConnection* connection = file_.connection();
    if (!connection || !connection->history_attached())
        return runs;
    StatementUse use(connection->statement(select_runs));
    // A step that gives anything but a row ends the list. queries_before_episode goes through
    // optional_number, since NULL there means something other than 0.
    while (use.get() && use.step() == SQLITE_ROW)
        runs.push_back({.id = sqlite3_column_int64(use.get(), 0),
                        .input = column_as_text(use.get(), 1),
                        .site_host = column_as_text(use.get(), 2),
                        .options = options_from_text(column_as_text(use.get(), 3)),
                        .started = column_as_text(use.get(), 4),
                        .finished = column_as_text(use.get(), 5),
                        .queries = sqlite3_column_int64(use.get(), 6),
                        .episodes = sqlite3_column_int64(use.get(), 7),
                        .queries_before_episode = optional_number(use.get(), 8),
                        .pace = sqlite3_column_double(use.get(), 9),
                        .machine = column_as_text(use.get(), 10)});
    return runs;
}

// For a run copied here, insert_rows wrote in the order of url.id, and reading by rowid gives that
// order back. An id without rows gives an empty list.
std::vector<HistoryRow> HistoryStore::rows(long long run_id) {
    std::vector<HistoryRow> rows;
    StoreConnection* connection = file_.connection();
    if (!connection || !connection->history_attached())
        return rows;
    StatementUse use(connection->statement(select_rows));
    use.bind(1, run_id);
    while (use.get() && use.step() == SQLITE_ROW)
        rows.push_back({.url = column_as_text(use.get(), 0),
                        .shoulu = column_as_text(use.get(), 1),
                        .kuaizhao = column_as_text(use.get(), 2),
                        .zhuangtai = optional_whole(use.get(), 3),
                        .yuanchuangdu = optional_real(use.get(), 4),
                        .zishu = optional_real(use.get(), 5),
                        .title = column_as_text(use.get(), 6),
                        .source = column_as_text(use.get(), 7),
                        .diagnosis = column_as_text(use.get(), 8),
                        .final_url = column_as_text(use.get(), 9),
                        .canonical = column_as_text(use.get(), 10),
                        .noindex = optional_flag(use.get(), 11),
                        .inlinks = optional_number(use.get(), 12),
                        .description = column_as_text(use.get(), 13)});
    return rows;
}

// Compares key, start and input of the kept run with the record now in data.mdb. Once another run
// has replaced the record, the join finds no row and the answer is false.
bool HistoryStore::is_in_data_file(long long run_id) {
    StoreConnection* connection = file_.connection();
    if (!connection || !connection->history_attached())
        return false;
    StatementUse use(connection->statement(select_run_in_data_file));
    use.bind(1, run_id);
    return use.step() == SQLITE_ROW;
}

long long HistoryStore::indexed_rows(long long run_id) {
    StoreConnection* connection = file_.connection();
    if (!connection || !connection->history_attached())
        return 0;
    StatementUse use(connection->statement(count_indexed_rows));
    use.bind(1, run_id);
    // The literal is GBK while the database holds UTF-8, so it must be converted or the comparison
    // would match no row.
    use.bind(2, db_text_from_gbk("是"_gbk));
    // count(*) gives a row even for a run without any, so the 0 here stands for a statement that
    // failed.
    return use.step() == SQLITE_ROW ? sqlite3_column_int64(use.get(), 0) : 0;
}

} // namespace sitecrawler
