#pragma once
// The database holds UTF-8; the store's callers speak GBK. Conversions of one value at the call.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "common/text/text.h"
#include "crawler/store/store_connection.h"

namespace sitecrawler {

// GBK text as the database stores it (ASCII, the usual URL, passes through unchanged).
std::string db_text_from_gbk(const Text& gbk);

// Database text as GBK.
Text gbk_from_db_text(std::string_view utf8);

// Column `index` of the current row as text: NULL as empty text, integers in decimal, reals in
// their shortest exact form ("300", "0.6667", "50.5"), texts converted to GBK.
Text column_as_text(sqlite3_stmt* statement, int index);

// The rows of `use` stepped to its end, each column as column_as_text gives it; `ran` tells
// whether the statement ran to its end (the rows before a failure are kept).
std::vector<TextList> rows_as_text(StatementUse& use, bool& ran);

// Column `index` of the current row as a count: reals cut towards zero, anything else 0.
long long column_as_number(sqlite3_stmt* statement, int index);

} // namespace sitecrawler
