/*
 * Counts the rows of a run into the bars of the charts and picks out the rows for two lists. Most
 * charts start from a fixed row of labels at zero and add each row to a bar found by position, so
 * labels and bounds have to change together. Whether a page counts as indexed is left to
 * index_state, which is given the options of the run the row belongs to.
 */
#include "crawler/history/report_figures.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <unordered_map>

#include "common/text/charset.h"

namespace sitecrawler {

namespace {
// Includes "其他": past 8 different codes, 7 keep their own bar.
constexpr std::size_t most_status_bars = 8;

// The bars start at zero, so a class without rows still has its place in the chart.
std::vector<ChartBar> bars_of(std::initializer_list<const char*> labels) {
    std::vector<ChartBar> bars;
    for (const char* label : labels)
        bars.push_back({label, 0});
    return bars;
}

// The numbers of a date as written, whatever separates them ("2026-12-1", "2026年12月1日").
std::optional<std::chrono::sys_days> date_of(const Text& text) {
    int parts[3] = {0, 0, 0};
    int part = -1;
    bool in_number = false;
    // Works on bytes: the second byte of a GBK character is 0x40 or above, so it cannot pass for a
    // digit. Each run of digits fills the next part, and "2026年12月1日" gives 2026, 12, 1.
    for (char c : text.substr(0, 24)) {
        if (c >= '0' && c <= '9') {
            // A fourth number ends the reading before anything is written past the array.
            if (!in_number && ++part > 2)
                break;
            in_number = true;
            // The cap keeps a long run of digits from overflowing int.
            parts[part] = std::min(parts[part] * 10 + (c - '0'), 99999);
        } else {
            // A space after the third number ends the date, so the time in "2026-12-31 08:00:00"
            // is not read.
            if (c == ' ' && part == 2)
                break;
            in_number = false;
        }
    }
    const std::chrono::year_month_day day{std::chrono::year(parts[0]),
                                          std::chrono::month(static_cast<unsigned>(parts[1])),
                                          std::chrono::day(static_cast<unsigned>(parts[2]))};
    // Refuses fewer than three numbers and days that do not exist, such as 2026-02-30. The year is
    // tested as an int because chrono::year cannot hold values up to 99999.
    if (part < 2 || parts[0] < 1970 || parts[0] > 9999 || !day.ok())
        return std::nullopt;
    return std::chrono::sys_days(day);
}

// A row without a status does not count as failing: nothing is known about it.
bool fails(const HistoryRow& row) {
    return row.zhuangtai && (*row.zhuangtai == 0 || *row.zhuangtai >= 400);
}
} // namespace

std::vector<ChartBar> index_coverage_bars(const RunRows& run) {
    std::vector<ChartBar> bars = bars_of({"已收录", "未收录", "查询失败", "未查询"});
    // The value of the state is the index of the bar, so the labels must stay in the order of
    // IndexState.
    for (const HistoryRow& row : run.rows)
        ++bars[static_cast<std::size_t>(index_state(row, run.run.options))].count;
    return bars;
}

std::vector<ChartBar> status_code_bars(const RunRows& run) {
    std::map<int, long long> codes; // -1: no status
    for (const HistoryRow& row : run.rows)
        ++codes[row.zhuangtai.value_or(-1)];
    // Copied in the map's order, by ascending code: "未查询" (-1) first, then "无应答" (0).
    std::vector<std::pair<int, long long>> kept(codes.begin(), codes.end());
    long long others = 0;
    if (kept.size() > most_status_bars) {
        // Sorted by count just to choose the 7 codes to keep, then back by code for display. With
        // 10 codes, the 3 rarest go into "其他"; among equal counts the lower code is kept.
        std::stable_sort(kept.begin(), kept.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        for (std::size_t i = most_status_bars - 1; i < kept.size(); ++i)
            others += kept[i].second;
        kept.resize(most_status_bars - 1);
        std::sort(kept.begin(), kept.end());
    }
    std::vector<ChartBar> bars;
    for (const auto& [code, count] : kept)
        bars.push_back({code < 0 ? "未查询" : code == 0 ? "无应答" : std::to_string(code), count});
    if (others > 0)
        bars.push_back({"其他", others});
    return bars;
}

std::optional<long long> snapshot_age_days(const Text& kuaizhao, const Text& started) {
    const std::optional<std::chrono::sys_days> snapshot = date_of(kuaizhao);
    const std::optional<std::chrono::sys_days> run_day = date_of(started);
    if (!snapshot || !run_day)
        return std::nullopt;
    // Negative when the snapshot is dated after the day the run started; snapshot_age_bars puts
    // that into its first bar.
    return (*run_day - *snapshot).count();
}

std::vector<ChartBar> snapshot_age_bars(const RunRows& run) {
    std::vector<ChartBar> bars =
        bars_of({"7天内", "8-30天", "31-90天", "91-365天", "一年以上", "日期不明"});
    // Upper bounds, each belonging to its own bar: an age of 7 falls in "7天内", 8 in "8-30天", and
    // 400 passes all four and lands in "一年以上". The last bar is reserved for unreadable dates.
    constexpr long long bounds[] = {7, 30, 90, 365};
    for (const HistoryRow& row : run.rows) {
        if (index_state(row, run.run.options) != IndexState::indexed)
            continue;
        const std::optional<long long> age = snapshot_age_days(row.kuaizhao, run.run.started);
        if (!age) {
            ++bars.back().count;
            continue;
        }
        std::size_t bar = 0;
        while (bar < std::size(bounds) && *age > bounds[bar])
            ++bar;
        ++bars[bar].count;
    }
    return bars;
}

std::vector<ChartBar> originality_bars(const RunRows& run) {
    std::vector<ChartBar> bars;
    for (int tenth = 0; tenth < 10; ++tenth)
        bars.push_back(
            {std::to_string(tenth * 10) + "-" + std::to_string(tenth * 10 + 10) + "%", 0});
    // The estimate is a share of 1: 0.73 becomes 7.3 and goes to "70-80%". The clamp puts 1.0 into
    // the last bar instead of one past the end; rows without an estimate are skipped.
    for (const HistoryRow& row : run.rows)
        if (row.yuanchuangdu)
            ++bars[static_cast<std::size_t>(std::clamp(*row.yuanchuangdu * 10, 0.0, 9.0))].count;
    return bars;
}

std::vector<ChartBar> word_count_bars(const RunRows& run) {
    std::vector<ChartBar> bars =
        bars_of({"<100", "100-299", "300-499", "500-999", "1000-1999", "2000-4999", "5000+"});
    // Lower bounds here, unlike the snapshot ages: 99 stays in "<100", 100 moves on to "100-299",
    // and 5000 reaches the last bar.
    constexpr double bounds[] = {100, 300, 500, 1000, 2000, 5000};
    for (const HistoryRow& row : run.rows) {
        if (!row.zishu)
            continue;
        std::size_t bar = 0;
        while (bar < std::size(bounds) && *row.zishu >= bounds[bar])
            ++bar;
        ++bars[bar].count;
    }
    return bars;
}

std::vector<HistoryRow> answering_but_not_indexed(const RunRows& run) {
    std::vector<HistoryRow> rows;
    // An empty status compares unequal to 200, so rows without one drop out.
    for (const HistoryRow& row : run.rows)
        if (row.zhuangtai == 200 && index_state(row, run.run.options) == IndexState::not_indexed)
            rows.push_back(row);
    return rows;
}

std::vector<FailingPage> indexed_but_failing(const RunRows& run,
                                             const std::optional<RunRows>& previous) {
    // Points into `previous` instead of copying rows; for a repeated URL the first row is kept.
    std::unordered_map<Text, const HistoryRow*> before;
    if (previous)
        for (const HistoryRow& row : previous->rows)
            before.emplace(row.url, &row);
    std::vector<FailingPage> pages;
    for (const HistoryRow& row : run.rows) {
        if (!fails(row))
            continue;
        const auto found = before.find(row.url);
        const HistoryRow* was = found == before.end() ? nullptr : found->second;
        // `previous` is read only when a row was found in it, which implies that it is set. Its
        // own options apply, as the two runs may have checked different things.
        const bool indexed_before =
            was && index_state(*was, previous->run.options) == IndexState::indexed;
        // Being indexed in either run is enough, so a page that has already dropped out of the
        // index since the previous run is still listed.
        if (indexed_before || index_state(row, run.run.options) == IndexState::indexed)
            pages.push_back({row, was ? was->shoulu : Text()});
    }
    return pages;
}

} // namespace sitecrawler
