/*
 * Counts the finished result rows by their index state and words the closing lines of a run.
 * run_counts does the counting, run_summary_line only formats its result, and the failure lines
 * are built separately from the query totals or the start address.
 */
#include "crawler/app/run_summary.h"

#include "common/text/charset.h"
#include "crawler/analysis/index_result.h"
#include "crawler/app/run_captions.h"
#include "crawler/results/result_columns.h"

namespace sitecrawler {

namespace {
long long rows_with(const std::vector<TextList>& rows, const Text& index_state) {
    const std::size_t index_column = list_position(ColumnId::index_state);
    long long count = 0;
    for (const TextList& row : rows)
        count += row.size() > index_column && row[index_column] == index_state;
    return count;
}
} // namespace

RunCounts run_counts(const std::vector<TextList>& rows, bool index_checked,
                     long long articles_written, std::chrono::steady_clock::duration took) {
    RunCounts counts;
    counts.urls = static_cast<long long>(rows.size());
    counts.indexed = rows_with(rows, "是"_gbk);
    counts.query_failed = rows_with(rows, query_failed_text());
    // The remainder, not a search for "否": 10 rows with 6 indexed and 1 failed leave 3. Without an
    // index check it is 0, since otherwise every unchecked row would count as not indexed.
    counts.not_indexed = index_checked ? counts.urls - counts.indexed - counts.query_failed : 0;
    counts.articles_written = articles_written;
    counts.ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
    return counts;
}

Text run_summary_line(const RunCounts& counts) {
    return "共"_gbk + std::to_string(counts.urls) + "个URL，已收录"_gbk +
           std::to_string(counts.indexed) + "个，未收录"_gbk + std::to_string(counts.not_indexed) +
           "个，查询失败"_gbk + std::to_string(counts.query_failed) + "个，写入文章"_gbk +
           std::to_string(counts.articles_written) + "篇，用时"_gbk + duration_text(counts.ms);
}

Text failed_queries_message(const run_event::QueryTotals& totals, const Text& engine_address) {
    if (totals.failed == 0)
        return {};
    const Text count = std::to_string(totals.failed) + "个查询失败，结果不完整"_gbk;
    // Reached only with failed queries, so a run that sent none does not blame the engine.
    if (totals.answered == 0)
        return "搜索引擎没有回答任何查询："_gbk + engine_address + "；"_gbk + count;
    return count;
}

Text start_page_failed_message(const Text& url) {
    return "无法打开起始页面："_gbk + url;
}

} // namespace sitecrawler
