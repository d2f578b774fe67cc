/*
 * Turns the rows of one run into a bar chart of reasons and three lists. The rows keep their
 * findings as GBK sentences, so the code groups them by the kind of sentence or cuts a URL or a
 * number back out of it. The functions share no state and can be called in any order, except that
 * title_groups works on what title_duplicates returned.
 */
#include "crawler/history/fact_figures.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <unordered_map>

#include "common/text/charset.h"
#include "crawler/crawl/diagnosis.h"
#include "crawler/crawl/diagnosis_kind.h"

namespace sitecrawler {

namespace {
// Counts the "其他" bar too: five named kinds and the rest.
constexpr std::size_t most_reason_bars = 6;

bool is_not_indexed(const HistoryRow& row, const RunRows& run) {
    return index_state(row, run.run.options) == IndexState::not_indexed;
}

// The URL inside "标题与URL重复".
Text earlier_page_of_title(const Text& diagnosis) {
    const Text start = "标题与"_gbk, end = "重复"_gbk;
    return diagnosis.substr(start.size(), diagnosis.size() - start.size() - end.size());
}

// N of "跳转（N次）到：URL".
std::optional<long long> hops_of(const Text& diagnosis) {
    const Text start = "跳转（"_gbk;
    if (!diagnosis.starts_with(start))
        return std::nullopt;
    long long hops = 0;
    const char* first = diagnosis.data() + start.size();
    // Reading stops at the first byte that is no digit, so "跳转（3次）到：URL" gives 3. No digits, or a
    // number too large for long long, gives nothing.
    const auto [end, error] = std::from_chars(first, diagnosis.data() + diagnosis.size(), hops);
    return error == std::errc() && end != first ? std::optional(hops) : std::nullopt;
}
} // namespace

std::vector<ChartBar> not_indexed_reason_bars(const RunRows& run) {
    std::map<std::string, long long> kinds;
    for (const HistoryRow& row : run.rows)
        if (is_not_indexed(row, run)) {
            const std::string kind = gbk_to_utf8(diagnosis_kind(row.diagnosis));
            ++kinds[kind.empty() ? "未诊断" : kind];
        }
    std::vector<ChartBar> bars;
    for (const auto& [kind, count] : kinds)
        bars.push_back({kind, count});
    // The map yields the kinds in byte order of their names, and the stable sort keeps that order
    // among equal counts.
    std::stable_sort(bars.begin(), bars.end(),
                     [](const ChartBar& a, const ChartBar& b) { return a.count > b.count; });
    if (bars.size() > most_reason_bars) {
        long long others = 0;
        // With 8 kinds, bars 0 to 4 stay and 5 to 7 are summed; the sum goes last even when it is
        // the largest.
        for (std::size_t i = most_reason_bars - 1; i < bars.size(); ++i)
            others += bars[i].count;
        bars.resize(most_reason_bars - 1);
        bars.push_back({"其他", others});
    }
    return bars;
}

std::vector<HistoryRow> indexable_but_not_indexed(const RunRows& run) {
    std::vector<HistoryRow> rows;
    for (const HistoryRow& row : run.rows)
        if (is_not_indexed(row, run) && is_indexable(row.diagnosis))
            rows.push_back(row);
    return rows;
}

std::vector<TitleDuplicate> title_duplicates(const RunRows& run) {
    const Text title_kind = "标题重复"_gbk;
    std::vector<TitleDuplicate> found;
    std::unordered_map<Text, std::size_t> group_of; // earlier page -> its group's place
    for (const HistoryRow& row : run.rows)
        if (diagnosis_kind(row.diagnosis) == title_kind) {
            TitleDuplicate duplicate{row.url, earlier_page_of_title(row.diagnosis)};
            // The size is read before the insertion and a known page keeps its number: duplicates
            // of A, B, A give A 0 and B 1.
            group_of.emplace(duplicate.first_url, group_of.size());
            found.push_back(std::move(duplicate));
        }
    std::stable_sort(found.begin(), found.end(),
                     [&](const TitleDuplicate& a, const TitleDuplicate& b) {
                         return group_of.at(a.first_url) < group_of.at(b.first_url);
                     });
    return found;
}

std::size_t title_groups(const std::vector<TitleDuplicate>& duplicates) {
    std::vector<Text> firsts;
    for (const TitleDuplicate& duplicate : duplicates)
        firsts.push_back(duplicate.first_url);
    std::sort(firsts.begin(), firsts.end());
    return static_cast<std::size_t>(std::unique(firsts.begin(), firsts.end()) - firsts.begin());
}

std::vector<RedirectChain> redirect_chains(const RunRows& run) {
    const Text loop = "跳转循环"_gbk;
    std::vector<RedirectChain> chains;
    for (const HistoryRow& row : run.rows) {
        const std::optional<long long> hops = hops_of(row.diagnosis);
        // A loop's text has no hop count to parse, so it is matched whole.
        if (hops || row.diagnosis == loop)
            chains.push_back({row.url, hops, row.final_url});
    }
    return chains;
}

} // namespace sitecrawler
