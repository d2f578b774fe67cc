/*
 * Copies one run out of a history database into a file of its own, and copies the runs of such a
 * file into another history. Both directions open the target as the main database and attach the
 * source read-only, as "kept" when writing and as "bundle" when merging, so that the copying is
 * plain SQL between schemas. Writing builds a side file and renames it at the end; merging does
 * its inserts in one transaction. Merging checks the bundle's tables and format first, and matches
 * columns by name.
 */
#include "crawler/store/run_bundle.h"

#include <unistd.h>

#include <optional>
#include <vector>

#include "crawler/store/sqlite_handle.h"

namespace sitecrawler {

namespace {
// Written into each bundle and compared for equality on merge, so changing it makes bundles
// written with the earlier number count as not_a_bundle.
constexpr int bundle_format = 1;

using Database = SqliteHandle;
using Statement = SqliteStatement;

// SQLITE_OPEN_URI also holds for names given to ATTACH on this connection, which is what lets the
// later "file:...?mode=ro" names take effect. The timeout makes statements wait up to 5 seconds
// for another connection's lock before they fail.
Database open_database(const std::filesystem::path& file, int flags) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_URI, nullptr);
    Database opened(db);
    if (opened)
        sqlite3_busy_timeout(db, 5000);
    return opened;
}

// A statement that SQLite cannot compile, such as one on a missing table, gives an empty handle,
// which callers test before stepping.
Statement prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    return Statement(statement);
}

bool run(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Doubles inner double quotes, as SQL identifiers need: a"b becomes "a""b".
std::string quoted_name(const std::string& name) {
    std::string quoted = "\"";
    for (const char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// For values pasted into SQL, such as the machine name and the ATTACH paths. Inner single quotes
// are doubled: it's becomes 'it''s'.
std::string quoted_text(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// The columns of `schema`.`table`, in their order.
std::vector<std::string> columns_of(sqlite3* db, const std::string& schema,
                                    const std::string& table) {
    std::vector<std::string> columns;
    Statement use = prepare(db, "SELECT name FROM pragma_table_info(?1, ?2)");
    if (!use)
        return columns;
    sqlite3_bind_text(use.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(use.get(), 2, schema.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(use.get()) == SQLITE_ROW)
        columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 0)));
    return columns;
}

// The columns of this history's `table` that the bundle's holds too, but `left_out`, joined
// by ", ".
std::string shared_columns(sqlite3* db, const std::string& table, const std::string& left_out) {
    // With url, title and id here, url, title and extra in the bundle, and id left out, the result
    // is "url", "title". The order is this history's, and the same list serves both the INSERT and
    // the SELECT, so values land in the columns of their own names whatever order the bundle has.
    const std::vector<std::string> theirs = columns_of(db, "bundle", table);
    std::string shared;
    for (const std::string& column : columns_of(db, "main", table)) {
        if (column == left_out)
            continue;
        for (const std::string& their : theirs)
            if (their == column) {
                shared += (shared.empty() ? "" : ", ") + quoted_name(column);
                break;
            }
    }
    return shared;
}

// With a db, takes SQLite's latest message from that connection, so call it before any further
// statement there replaces the message.
BundleOutcome failed(BundleFailure failure, sqlite3* db = nullptr) {
    return {.failure = failure, .detail = db ? sqlite3_errmsg(db) : ""};
}

// A bundle is read through its tables alone: a view or trigger of its own runs nothing here.
bool holds_bundle_tables(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // The type test counts real tables only: a view named history_run leaves the count below 3 and
    // the file is refused. The push_record table is not asked for here, since add_pushes accepts a
    // bundle without it.
    Statement use = prepare(db, "SELECT count(*) FROM bundle.sqlite_schema WHERE type = 'table' "
                                "AND name IN ('bundle_info', 'history_run', 'history_row')");
    if (!use || sqlite3_step(use.get()) != SQLITE_ROW || sqlite3_column_int(use.get(), 0) != 3)
        return false;
    Statement format = prepare(db, "SELECT format FROM bundle.bundle_info");
    return format && sqlite3_step(format.get()) == SQLITE_ROW &&
           sqlite3_column_int(format.get(), 0) == bundle_format;
}

// The bundle's runs, each with whether this history holds it already: its random key, start and
// input name a run wherever it went (a run bundled and merged back into its own folder is held).
struct BundleRun {
    long long id = 0;
    bool held = false;
};

std::optional<std::vector<BundleRun>> bundle_runs(sqlite3* db) {
    std::vector<BundleRun> runs;
    Statement use = prepare(
        db, "SELECT b.id, EXISTS (SELECT 1 FROM main.history_run AS kept WHERE kept.run_key = "
            "b.run_key AND kept.started = b.started AND kept.input = b.input) FROM "
            "bundle.history_run AS b ORDER BY b.id");
    if (!use)
        return std::nullopt;
    while (sqlite3_step(use.get()) == SQLITE_ROW)
        runs.push_back({sqlite3_column_int64(use.get(), 0), sqlite3_column_int(use.get(), 1) != 0});
    return runs;
}

// Also false when the statement cannot be prepared, so an attached file without a history_run
// table is reported as no_such_run.
bool holds_run(sqlite3* db, long long run_id) {
    Statement use = prepare(db, "SELECT 1 FROM kept.history_run WHERE id = ?1");
    if (!use)
        return false;
    sqlite3_bind_int64(use.get(), 1, run_id);
    return sqlite3_step(use.get()) == SQLITE_ROW;
}

// The pushes of the run's URLs from its start on: what the next run there follows up.
std::string run_pushes_table(const std::string& id) {
    // The id is digits from std::to_string, so it is pasted unquoted. The start itself is
    // included: for a run started at 08:00:00, a push at 08:00:00 goes along and one at 07:59:59
    // does not.
    return "CREATE TABLE push_record AS SELECT * FROM kept.push_record WHERE time >= (SELECT "
           "started FROM kept.history_run WHERE id = " +
           id + ") AND url IN (SELECT url FROM kept.history_row WHERE run = " + id +
           ") ORDER BY rowid";
}

// A bundle's pushes that the history does not hold (the same URL, time and channel).
bool add_pushes(sqlite3* db) {
    Statement table = prepare(db, "SELECT 1 FROM bundle.sqlite_schema WHERE type = 'table' AND "
                                  "name = 'push_record'");
    if (!table || sqlite3_step(table.get()) != SQLITE_ROW)
        return true; // a run without pushes
    // The empty left_out drops no named column. Inserting in rowid order keeps the bundle's push
    // order, which last_taken_between uses to order URLs taken in the same second.
    const std::string columns = shared_columns(db, "push_record", "");
    return run(db, "INSERT INTO main.push_record (" + columns + ") SELECT " + columns +
                       " FROM bundle.push_record AS b WHERE NOT EXISTS (SELECT 1 FROM "
                       "main.push_record AS k WHERE k.url = b.url AND k.time = b.time AND "
                       "k.channel = b.channel) ORDER BY rowid");
}

// Copies the run without its id, so that this history gives it a new one, then its rows under that
// new id. It must run inside the caller's transaction: when the second insert fails, the run
// already inserted is only undone by the rollback.
bool add_run(sqlite3* db, long long bundle_id) {
    const std::string run_columns = shared_columns(db, "history_run", "id");
    const std::string row_columns = shared_columns(db, "history_row", "run");
    const std::string id = std::to_string(bundle_id);
    if (!run(db, "INSERT INTO main.history_run (" + run_columns + ") SELECT " + run_columns +
                     " FROM bundle.history_run WHERE id = " + id))
        return false;
    // Read before the rows are inserted, since each insert replaces the last rowid. If the
    // bundle's run 3 became run 12 here, rows with run = 3 are read from the bundle and written
    // with run = 12.
    const std::string run_id = std::to_string(sqlite3_last_insert_rowid(db));
    return run(db, "INSERT INTO main.history_row (run, " + row_columns + ") SELECT " + run_id +
                       ", " + row_columns + " FROM bundle.history_row WHERE run = " + id +
                       " ORDER BY rowid");
}
} // namespace

BundleOutcome write_bundle(const std::filesystem::path& history, long long run_id,
                           const std::string& machine, const std::filesystem::path& bundle) {
    std::filesystem::path part = bundle;
    part += ".part";
    std::error_code ignored;
    // A side file left from an earlier attempt would still hold its tables and make the CREATE
    // TABLE statements fail.
    std::filesystem::remove(part, ignored);
    BundleOutcome outcome;
    {
        // The enclosing block closes the database before the file is renamed or removed below.
        Database db = open_database(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!db)
            return failed(BundleFailure::bundle_unwritable);
        const std::string id = std::to_string(run_id);
        const std::string kept = quoted_text("file:" + history.string() + "?mode=ro");
        // The first step that fails decides the outcome and the rest are skipped. The tables are
        // filled in one transaction, so the commit is the last thing that can fail. The machine
        // name is only put where it is empty: a run that came from another machine keeps that
        // machine's name when bundled again.
        if (!run(db.get(), "ATTACH DATABASE " + kept + " AS kept"))
            outcome = failed(BundleFailure::history_unwritable, db.get());
        else if (!holds_run(db.get(), run_id))
            outcome = failed(BundleFailure::no_such_run);
        else if (!(run(db.get(), "BEGIN") &&
                   run(db.get(), "CREATE TABLE bundle_info (format INTEGER NOT NULL, machine "
                                 "TEXT NOT NULL)") &&
                   run(db.get(), "INSERT INTO bundle_info VALUES (" +
                                     std::to_string(bundle_format) + ", " + quoted_text(machine) +
                                     ")") &&
                   run(db.get(), "CREATE TABLE history_run AS SELECT * FROM kept.history_run "
                                 "WHERE id = " +
                                     id) &&
                   run(db.get(), "UPDATE history_run SET machine = " + quoted_text(machine) +
                                     " WHERE machine = ''") &&
                   run(db.get(), "CREATE TABLE history_row AS SELECT * FROM kept.history_row "
                                 "WHERE run = " +
                                     id + " ORDER BY rowid") &&
                   run(db.get(), run_pushes_table(id)) && run(db.get(), "COMMIT")))
            outcome = failed(BundleFailure::bundle_unwritable, db.get());
    }
    if (outcome.ok())
        std::filesystem::rename(part, bundle, ignored);
    // After a good outcome, the error code is the rename's own, which clears it on success, so an
    // earlier failed remove does not count. The remove below may overwrite it, hence the return
    // looks at the outcome alone: still ok there means that the rename failed.
    if (!outcome.ok() || ignored) {
        std::filesystem::remove(part, ignored);
        return outcome.ok() ? failed(BundleFailure::bundle_unwritable) : outcome;
    }
    return outcome;
}

BundleOutcome merge_bundle(const std::filesystem::path& history,
                           const std::filesystem::path& bundle) {
    // Without SQLITE_OPEN_CREATE, so that merging does not start a new history where there is
    // none.
    Database db = open_database(history, SQLITE_OPEN_READWRITE);
    if (!db)
        return failed(BundleFailure::history_unwritable);
    if (!std::filesystem::is_regular_file(bundle) ||
        !run(db.get(), "ATTACH DATABASE " + quoted_text("file:" + bundle.string() + "?mode=ro") +
                           " AS bundle"))
        return failed(BundleFailure::bundle_unreadable, db.get());
    if (!holds_bundle_tables(db.get()))
        return failed(BundleFailure::not_a_bundle);
    const std::optional<std::vector<BundleRun>> runs = bundle_runs(db.get());
    if (!runs)
        return failed(BundleFailure::not_a_bundle, db.get());
    // IMMEDIATE takes the write lock at once, so a history busy with another writer fails here,
    // before anything is copied, and not halfway through.
    if (!run(db.get(), "BEGIN IMMEDIATE"))
        return failed(BundleFailure::history_unwritable, db.get());
    BundleOutcome outcome;
    for (const BundleRun& found : *runs) {
        if (found.held) {
            ++outcome.skipped;
        } else if (add_run(db.get(), found.id)) {
            ++outcome.added;
        } else {
            // Replacing the whole outcome sets added and skipped back to 0, which matches the
            // rollback. The message must be fetched before ROLLBACK, which would overwrite it.
            outcome = failed(BundleFailure::history_unwritable, db.get());
            run(db.get(), "ROLLBACK");
            return outcome;
        }
    }
    // Runs even when every run was held already: a later bundle of the same run can bring pushes
    // made since, and then skipped is 1, added is 0 and only the new pushes go in.
    if (!add_pushes(db.get()) || !run(db.get(), "COMMIT")) {
        outcome = failed(BundleFailure::history_unwritable, db.get());
        run(db.get(), "ROLLBACK");
    }
    return outcome;
}

std::string this_machine() {
    // One byte less is passed, so the last stays zero: gethostname need not terminate a name it
    // cuts short. The result is never empty, as an empty machine in the history stands for this
    // one.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "localhost";
    return name;
}

} // namespace sitecrawler
