#pragma once
// Whether the search engine has indexed a page (收录) and the date of its snapshot (快照).
#include "crawler/crawl/run_context.h"

namespace sitecrawler {

struct IndexResult {
    Text shoulu;   // "是" indexed, "否" no result block at all, empty: only other pages' blocks
    Text kuaizhao; // the snapshot date as the results page shows it
};

// One index query for `url`, followed by the index wait (also after a failure).
IndexResult check_index(RunContext& run, const Text& url);

} // namespace sitecrawler
