#pragma once
// The history kept of finished runs (history.mdb beside data.mdb): when a run is marked finished,
// its rows are copied (URL, results, title and source page, some of the page facts, not the
// article text) beside it under the run's input, site and time, so that later runs of the same
// site can be compared with it.
// Table url stays the current run's.
#include <optional>
#include <vector>

#include "common/text/text.h"
#include "crawler/store/run_options.h"

namespace sitecrawler {

struct HistoryRun {
    long long id = 0; // grows with every finished run
    Text input{};     // as typed, written one way (normal_url, GBK)
    Text site_host{}; // site_of_url of the input: the host, with a port other than the default
    RunOptions options{};
    Text started{}; // "2026-12-31 08:00:00", local time
    Text finished{};
    // The engine's queries of the run (requests sent), its verification episodes, the queries
    // before the first of them (nothing without one) and the pace it ended with (query_pace.h).
    long long queries = 0;
    long long episodes = 0;
    std::optional<long long> queries_before_episode{};
    double pace = 1.0;
    Text machine{}; // of a run merged from another machine (run_bundle.h); empty: this one
    bool operator==(const HistoryRun&) const = default;
};

struct HistoryRow {
    Text url{};
    Text shoulu{};                  // "是", "否", "查询失败" or empty
    Text kuaizhao{};                // snapshot date as the engine shows it
    std::optional<int> zhuangtai{}; // 0: no answer
    std::optional<double> yuanchuangdu{};
    std::optional<double> zishu{};
    Text title{};  // of a collected article; empty otherwise
    Text source{}; // the page that first linked the URL; empty for the start page
    // Of the crawl's page facts (page_facts.h): nothing (or empty) when the run kept none of the
    // page.
    Text diagnosis{}; // GBK, diagnosis.h
    Text final_url{};
    Text canonical{};
    std::optional<bool> noindex{}; // the meta robots or X-Robots-Tag said noindex
    std::optional<long long> inlinks{};
    Text description{};
    bool has_facts() const { return inlinks.has_value(); }
    bool operator==(const HistoryRow&) const = default;
};

// What a row tells of the page's index status. The analysis leaves 收录状态 empty both when the
// index was not checked and when the engine showed only other pages (not indexed), so the run's
// options tell them apart.
enum class IndexState { indexed, not_indexed, query_failed, unchecked };
IndexState index_state(const HistoryRow& row, const RunOptions& options);

// The runs of `site_host` among `runs`, in their order.
std::vector<HistoryRun> runs_of_site(const std::vector<HistoryRun>& runs, const Text& site_host);

} // namespace sitecrawler
