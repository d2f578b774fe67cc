#pragma once
// The analysis pass: every row of table `url` analysed as the run's options ask (read once per
// row), the results written back, accepted articles written below the run's article folder, then
// the result list reported from the table and, last, the article files that could not be written.
// Runs on the crawl thread; clears crawl_busy on every way out.
#include <vector>

#include "crawler/crawl/run_context.h"

namespace sitecrawler {

// The row query and column widths that the crawl hands over. The query is
// "select url as 链接,shoulu as 收录状态, kuaizhao as 快照, zhuangtai as 状态码 from url".
Text analysis_row_query();
const std::vector<int>& analysis_column_widths(); // 50, 420, 65, 150, 60

void analysis_pass(RunContext& run, UrlStore& store, const Text& row_query,
                   const std::vector<int>& column_widths);

} // namespace sitecrawler
