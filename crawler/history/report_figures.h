#pragma once
// The figures of the report, counted from a finished run's rows: the bars of each chart and the
// lists of pages a user acts on.
#include <optional>
#include <vector>

#include "crawler/history/changes.h"
#include "crawler/history/svg_chart.h"

namespace sitecrawler {

// 已收录, 未收录, 查询失败, 未查询.
std::vector<ChartBar> index_coverage_bars(const RunRows& run);
// Rows by status code in ascending order ("无应答" for no answer, "未查询" without a status);
// past 8 codes the rarest are counted together as "其他".
std::vector<ChartBar> status_code_bars(const RunRows& run);
// Indexed rows by the age of their snapshot on the day the run started: 7天内, 8-30天, 31-90天,
// 91-365天, 一年以上, 日期不明.
std::vector<ChartBar> snapshot_age_bars(const RunRows& run);
// Rows with an originality estimate, in tenths: 0-10%, ..., 90-100%.
std::vector<ChartBar> originality_bars(const RunRows& run);
// Rows with a word count: <100, 100-299, 300-499, 500-999, 1000-1999, 2000-4999, 5000+.
std::vector<ChartBar> word_count_bars(const RunRows& run);

// Days from a snapshot date ("2026-12-1", "2026-12-01" or "2026年12月1日") to the day of a
// run's start ("2026-12-31 08:00:00"); nothing when either is no date.
std::optional<long long> snapshot_age_days(const Text& kuaizhao, const Text& started);

// Pages that answer 200 but are not indexed.
std::vector<HistoryRow> answering_but_not_indexed(const RunRows& run);

struct FailingPage {
    HistoryRow now;
    Text shoulu_before; // in the previous run; empty when it had no such URL
    bool operator==(const FailingPage&) const = default;
};
// Pages indexed now or in the previous run that now fail: status 400 or more, or no answer.
std::vector<FailingPage> indexed_but_failing(const RunRows& run,
                                             const std::optional<RunRows>& previous);

} // namespace sitecrawler
