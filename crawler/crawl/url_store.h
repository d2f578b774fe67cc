#pragma once
// The URL store: table `url` of data.mdb. Every routine takes the database path; the file is
// never created here (a missing file counts as a database that cannot be opened).
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "common/text/text.h"

using DbPath = std::filesystem::path;

// The text given in place of a value when the database cannot be opened.
Text db_open_failed_text(); // "数据库打开失败！"

bool db_execute(const DbPath& db, const Text& statement);
Text db_query_text(const DbPath& db, const Text& select);
long long db_query_number(const DbPath& db, const Text& select); // -1: cannot open

// Calls `row` for every record of `select` with its columns as text (NULL as empty text), until
// it returns false. False when the database cannot be opened or the select fails.
bool db_query_rows(const DbPath& db, const Text& select,
                   const std::function<bool(const TextList& columns)>& row);

bool url_clear(const DbPath& db);
void url_add_if_new(const DbPath& db, const Text& url, int state);
long long url_count_pending(const DbPath& db);
Text url_next_pending(const DbPath& db);
void url_mark_done(const DbPath& db, const Text& url);
void url_dedupe(const DbPath& db);
bool compact_database(const DbPath& db);

// The two updates of the analysis pass, values bound as parameters.
bool url_set_status(const DbPath& db, const Text& url, int status);

struct RowResults {
    Text shoulu;
    std::optional<Text> kuaizhao;
    std::optional<int> zhuangtai;
    std::optional<Text> title; // title and content are written together
    std::optional<Text> content;
    std::optional<double> yuanchuangdu; // these three are written together
    std::optional<double> zishu;
    std::optional<long long> piaohong;
};
// Sets, in this order, shoulu, then each present value among kuaizhao, zhuangtai, title and
// content, yuanchuangdu, zishu and piaohong.
bool url_set_results(const DbPath& db, const Text& url, const RowResults& results);
