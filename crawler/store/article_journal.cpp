/*
 * Keeps two records in the store through prepared statements: a single row for the append in hand,
 * and a growing list of written articles. The calls go in order: note the file and its size,
 * append, save the row, then forget the note. A note still found at the start of a continued run
 * therefore marks an append that may be incomplete. Each method asks for the connection anew and
 * reports failure when there is none.
 */
#include "crawler/store/article_journal.h"

#include "crawler/store/store_connection.h"
#include "crawler/store/store_file.h"
#include "crawler/store/store_text.h"

namespace sitecrawler {

namespace {
// The fixed id 1 makes a new note replace the last, so at most one append is noted at a time.
const std::string replace_append =
    "INSERT OR REPLACE INTO article_append (id, file, size) VALUES (1, ?1, ?2)";
const std::string select_append = "SELECT file, size FROM article_append WHERE id = 1";
const std::string forget_append = "DELETE FROM article_append";
// A row that breaks a uniqueness constraint is skipped without an error.
const std::string insert_written =
    "INSERT OR IGNORE INTO written_article (file, url, digest) VALUES (?1, ?2, ?3)";
const std::string select_written =
    "SELECT 1 FROM written_article WHERE file = ?1 AND url = ?2 AND digest = ?3";
} // namespace

// The size must be taken before the append: with 1200 noted and 1500 found later, the last 300
// bytes are what the interrupted row left.
bool ArticleJournal::note_article_append(const Text& file, long long size) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(replace_append));
    use.bind(1, db_text_from_gbk(file));
    use.bind(2, size);
    return use.run();
}

std::optional<std::pair<Text, long long>> ArticleJournal::noted_article_append() {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return std::nullopt;
    StatementUse use(connection->statement(select_append));
    // No note and a failed read both give nullopt, so a caller cannot tell them apart.
    if (!use.get() || use.step() != SQLITE_ROW)
        return std::nullopt;
    return std::pair{column_as_text(use.get(), 0), sqlite3_column_int64(use.get(), 1)};
}

bool ArticleJournal::forget_article_append() {
    StoreConnection* connection = file_.connection();
    return connection && connection->run(forget_append);
}

bool ArticleJournal::note_article_written(const Text& file, const Text& url, const Text& digest) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(insert_written));
    use.bind(1, db_text_from_gbk(file));
    use.bind(2, db_text_from_gbk(url));
    use.bind(3, db_text_from_gbk(digest));
    return use.run();
}

// File, URL and digest must all match, so the same URL with changed text counts as not yet
// written. A store that cannot be read also answers false.
bool ArticleJournal::article_written(const Text& file, const Text& url, const Text& digest) {
    StoreConnection* connection = file_.connection();
    if (!connection)
        return false;
    StatementUse use(connection->statement(select_written));
    use.bind(1, db_text_from_gbk(file));
    use.bind(2, db_text_from_gbk(url));
    use.bind(3, db_text_from_gbk(digest));
    return use.step() == SQLITE_ROW;
}

} // namespace sitecrawler
