#include "crawler/store/store_schema.h"

#include <array>

namespace sitecrawler {

namespace {
constexpr std::array<const char*, 11> url_table_columns = {
    "id",    "url",     "state",        "shoulu", "kuaizhao", "zhuangtai",
    "title", "content", "yuanchuangdu", "zishu",  "piaohong"};

constexpr std::array<std::string_view, 10> run_table_statements = {
    "CREATE TABLE IF NOT EXISTS run_record (id INTEGER PRIMARY KEY CHECK (id = 1), "
    "input TEXT NOT NULL, site_host TEXT NOT NULL, options TEXT NOT NULL, "
    "phase TEXT NOT NULL, started TEXT NOT NULL, page_in_hand TEXT NOT NULL DEFAULT '', "
    "run_key TEXT NOT NULL DEFAULT '', url_list INTEGER NOT NULL DEFAULT 0, "
    "queries INTEGER NOT NULL DEFAULT 0, episodes INTEGER NOT NULL DEFAULT 0, "
    "queries_before_episode INTEGER, pace REAL NOT NULL DEFAULT 1)",
    "CREATE TABLE IF NOT EXISTS analysed_rows (id INTEGER PRIMARY KEY)",
    "CREATE TABLE IF NOT EXISTS article_append (id INTEGER PRIMARY KEY CHECK (id = 1), "
    "file TEXT NOT NULL, size INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS link_source (url TEXT PRIMARY KEY, source TEXT NOT NULL, "
    "depth INTEGER NOT NULL)",
    // Row ids of table url. Keyed by source first: a page's links go in together and the pages in
    // id order, so that each page's write appends at the end instead of touching a page of the
    // file per link.
    "CREATE TABLE IF NOT EXISTS link (source INTEGER NOT NULL, target INTEGER NOT NULL, "
    "anchor TEXT NOT NULL, nofollow INTEGER NOT NULL, PRIMARY KEY (source, target)) WITHOUT ROWID",
    // The crawl's facts of each fetched page, by its row of table url (page_facts_table.h).
    "CREATE TABLE IF NOT EXISTS page_facts (url_id INTEGER PRIMARY KEY, status INTEGER NOT NULL, "
    "hops TEXT NOT NULL, redirect_loop INTEGER NOT NULL, final_url TEXT NOT NULL, "
    "first_byte_ms INTEGER NOT NULL, total_ms INTEGER NOT NULL, body_bytes INTEGER NOT NULL, "
    "content_type TEXT NOT NULL, canonical TEXT NOT NULL, noindex_meta INTEGER NOT NULL, "
    "nofollow_meta INTEGER NOT NULL, noindex_header INTEGER NOT NULL, "
    "nofollow_header INTEGER NOT NULL, title TEXT NOT NULL, description TEXT NOT NULL, "
    "h1_count INTEGER NOT NULL, script_count INTEGER NOT NULL, text_hash INTEGER NOT NULL, "
    "simhash INTEGER NOT NULL, text_chars INTEGER NOT NULL, depth INTEGER NOT NULL, "
    "inlinks INTEGER NOT NULL, "
    "robots_disallowed INTEGER NOT NULL, in_sitemap INTEGER NOT NULL, orphan INTEGER NOT NULL, "
    "words INTEGER NOT NULL DEFAULT 0, missing_phrase INTEGER NOT NULL DEFAULT 0, "
    "diagnosis TEXT NOT NULL DEFAULT '', last_modified TEXT NOT NULL DEFAULT '')",
    // Kept over every run (never emptied): what each article file holds already.
    "CREATE TABLE IF NOT EXISTS written_article (file TEXT NOT NULL, url TEXT NOT NULL, "
    "digest TEXT NOT NULL, PRIMARY KEY (file, url, digest)) WITHOUT ROWID",
    // Kept over every run: the times of the engine's queries (milliseconds since the epoch) for
    // the query budget, and the pace the last run ended with.
    "CREATE TABLE IF NOT EXISTS engine_query (at INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS engine_query_by_time ON engine_query (at)",
    "CREATE TABLE IF NOT EXISTS engine_pace (id INTEGER PRIMARY KEY CHECK (id = 1), "
    "pace REAL NOT NULL)",
};

constexpr std::array<LaterColumn, 10> later_run_columns = {
    LaterColumn{"main", "run_record", "run_key", "TEXT NOT NULL DEFAULT ''"},
    LaterColumn{"main", "run_record", "url_list", "INTEGER NOT NULL DEFAULT 0"},
    LaterColumn{"main", "run_record", "queries", "INTEGER NOT NULL DEFAULT 0"},
    LaterColumn{"main", "run_record", "episodes", "INTEGER NOT NULL DEFAULT 0"},
    LaterColumn{"main", "run_record", "queries_before_episode", "INTEGER"},
    LaterColumn{"main", "run_record", "pace", "REAL NOT NULL DEFAULT 1"},
    LaterColumn{"main", "page_facts", "words", "INTEGER NOT NULL DEFAULT 0"},
    LaterColumn{"main", "page_facts", "missing_phrase", "INTEGER NOT NULL DEFAULT 0"},
    LaterColumn{"main", "page_facts", "diagnosis", "TEXT NOT NULL DEFAULT ''"},
    LaterColumn{"main", "page_facts", "last_modified", "TEXT NOT NULL DEFAULT ''"},
};

constexpr std::array<std::string_view, 5> history_table_statements = {
    "CREATE TABLE IF NOT EXISTS history.history_run (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "input TEXT NOT NULL, site_host TEXT NOT NULL, options TEXT NOT NULL, started TEXT NOT "
    "NULL, finished TEXT NOT NULL, run_key TEXT NOT NULL DEFAULT '', "
    "queries INTEGER NOT NULL DEFAULT 0, episodes INTEGER NOT NULL DEFAULT 0, "
    "queries_before_episode INTEGER, pace REAL NOT NULL DEFAULT 1, machine TEXT NOT NULL DEFAULT "
    "'')",
    "CREATE TABLE IF NOT EXISTS history.history_row (run INTEGER NOT NULL, url TEXT NOT NULL, "
    "shoulu TEXT, kuaizhao TEXT, zhuangtai INTEGER, yuanchuangdu REAL, zishu REAL, title TEXT, "
    "source TEXT, diagnosis TEXT, final_url TEXT, canonical TEXT, noindex INTEGER, "
    "inlinks INTEGER, description TEXT)",
    "CREATE INDEX IF NOT EXISTS history.history_row_by_run ON history_row (run)",
    // Every URL handed to a search engine's submission interface and its answer (push_records.h).
    "CREATE TABLE IF NOT EXISTS history.push_record (url TEXT NOT NULL, time TEXT NOT NULL, "
    "channel TEXT NOT NULL, result TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS history.push_record_by_url ON push_record (url, channel, time)",
};

// The page facts' columns are NULL in the rows of a run that kept no facts.
constexpr std::array<LaterColumn, 14> later_history_columns = {
    LaterColumn{"history", "history_run", "run_key", "TEXT NOT NULL DEFAULT ''"},
    LaterColumn{"history", "history_run", "queries", "INTEGER NOT NULL DEFAULT 0"},
    LaterColumn{"history", "history_run", "episodes", "INTEGER NOT NULL DEFAULT 0"},
    LaterColumn{"history", "history_run", "queries_before_episode", "INTEGER"},
    LaterColumn{"history", "history_run", "pace", "REAL NOT NULL DEFAULT 1"},
    // The machine a merged run was made on (run_bundle.h); empty: this one.
    LaterColumn{"history", "history_run", "machine", "TEXT NOT NULL DEFAULT ''"},
    LaterColumn{"history", "history_row", "title", "TEXT"},
    LaterColumn{"history", "history_row", "source", "TEXT"},
    LaterColumn{"history", "history_row", "diagnosis", "TEXT"},
    LaterColumn{"history", "history_row", "final_url", "TEXT"},
    LaterColumn{"history", "history_row", "canonical", "TEXT"},
    LaterColumn{"history", "history_row", "noindex", "INTEGER"},
    LaterColumn{"history", "history_row", "inlinks", "INTEGER"},
    LaterColumn{"history", "history_row", "description", "TEXT"},
};
} // namespace

std::span<const char* const> url_columns() {
    return url_table_columns;
}

std::span<const std::string_view> run_tables() {
    return run_table_statements;
}

std::span<const LaterColumn> run_table_columns() {
    return later_run_columns;
}

std::span<const std::string_view> history_tables() {
    return history_table_statements;
}

std::span<const LaterColumn> history_table_columns() {
    return later_history_columns;
}

} // namespace sitecrawler
