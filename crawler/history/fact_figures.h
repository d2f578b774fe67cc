#pragma once
// The figures of the report counted from the page facts a finished run kept with its rows (their
// diagnoses above all, diagnosis.h): why pages are not indexed, the pages that could be indexed
// but are not, the pages sharing a title and the redirects. Only of a run that kept facts
// (has_page_facts).
#include <optional>
#include <vector>

#include "crawler/history/changes.h"
#include "crawler/history/svg_chart.h"

namespace sitecrawler {

// The not-indexed rows by the kind of their diagnosis (diagnosis_kind.h), "未诊断" for a row
// without one, the most frequent first; past 6 kinds the rarest are counted together as "其他",
// so that the labels keep room under their bars.
std::vector<ChartBar> not_indexed_reason_bars(const RunRows& run);

// Rows that are not indexed although their diagnosis says they can be (is_indexable).
std::vector<HistoryRow> indexable_but_not_indexed(const RunRows& run);

// A page whose title is that of an earlier page ("标题与URL重复"): the earlier page leads the
// group of pages sharing the title.
struct TitleDuplicate {
    Text url;
    Text first_url; // the earlier page of the title
    bool operator==(const TitleDuplicate&) const = default;
};
// The pages of each group in the order of the run, the groups in the order of their first
// duplicate.
std::vector<TitleDuplicate> title_duplicates(const RunRows& run);
// How many groups (earlier pages) the duplicates have.
std::size_t title_groups(const std::vector<TitleDuplicate>& duplicates);

// A redirected URL ("跳转（N次）到：URL" or "跳转循环").
struct RedirectChain {
    Text url;
    std::optional<long long> hops; // nothing for a loop
    Text final_url;                // the address of the last answer
    bool operator==(const RedirectChain&) const = default;
};
std::vector<RedirectChain> redirect_chains(const RunRows& run);

} // namespace sitecrawler
