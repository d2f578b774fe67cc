#pragma once
// What a headless run says at its end (GBK).
#include <chrono>
#include <vector>

#include "common/text/text.h"
#include "crawler/crawl/run_events.h"

namespace sitecrawler {

// What a finished run counts, from the result list's rows (序号, 链接, 收录状态, ...), the
// articles written and the run's time. With the index checked, a row neither "是" nor "查询失败"
// is not indexed ("否", or only other pages' results).
struct RunCounts {
    long long urls = 0;
    long long indexed = 0;
    long long not_indexed = 0;
    long long query_failed = 0;
    long long articles_written = 0;
    long long ms = 0;
};
RunCounts run_counts(const std::vector<TextList>& rows, bool index_checked,
                     long long articles_written, std::chrono::steady_clock::duration took);

// "共N个URL，已收录A个，未收录B个，查询失败C个，写入文章D篇，用时T"
Text run_summary_line(const RunCounts& counts);

// The line after the summary of a run whose engine queries stayed failed, empty when none did:
// "N个查询失败，结果不完整", led by "搜索引擎没有回答任何查询：" + engine_address + "；" when the
// engine answered none of the run's queries.
Text failed_queries_message(const run_event::QueryTotals& totals, const Text& engine_address);

// "无法打开起始页面：" + url: the start page gave no answer at all.
Text start_page_failed_message(const Text& url);

} // namespace sitecrawler
