#pragma once
// What the index check tells of one URL.
#include "common/text/text.h"

namespace sitecrawler {

struct IndexResult {
    // "是" indexed; "否" an answer without any result block; empty: only blocks of other pages;
    // query_failed_text(): the engine gave no answer, so nobody knows.
    Text shoulu;
    Text kuaizhao; // the snapshot date as the results page shows it
};

Text query_failed_text(); // "查询失败"

} // namespace sitecrawler
