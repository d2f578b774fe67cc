#pragma once
// What changed between two finished runs of one site: URLs new and gone, pages newly indexed or
// no longer indexed, snapshot dates and status codes that changed, and of the pages both runs
// kept facts of: their diagnosis, canonical, noindex and final URL. A change of index status
// counts only between two answers ("是" and "否"): a failed or missing query tells nothing.
#include <filesystem>
#include <optional>
#include <vector>

#include "crawler/history/push_follow_up.h"
#include "crawler/results/export.h"
#include "crawler/store/run_history.h"

namespace sitecrawler {

class UrlStore;

enum class ChangeKind {
    new_url,
    gone_url,
    newly_indexed,
    no_longer_indexed,
    snapshot_changed,
    status_changed,
    diagnosis_changed, // of kind (diagnosis_kind.h): 响应慢 1203 and 1250 ms is no change
    canonical_changed,
    noindex_changed, // before and now "是" or "否"
    final_url_changed,
};

struct Change {
    ChangeKind kind;
    Text url;
    Text before; // the previous run's value (GBK); empty for a new URL
    Text now;    // this run's; empty for a URL gone
    bool operator==(const Change&) const = default;
};

// "新增网址", "消失网址", "新收录", "不再收录", "快照日期变化", "状态码变化", "诊断变化",
// "规范链接变化", "noindex变化", "最终URL变化"
Text change_kind_text(ChangeKind kind);

struct RunRows {
    HistoryRun run;
    std::vector<HistoryRow> rows;
};

// Whether the run kept page facts (of any of its pages).
bool has_page_facts(const RunRows& run);

// The changes from `previous` to `current`, grouped by kind in the order of ChangeKind, each
// group in the order of the run that holds its URLs (a URL listed twice counts once).
std::vector<Change> compare_runs(const RunRows& previous, const RunRows& current);

// The last finished run and the finished run of the same site before it, as the history keeps
// them; `current` is empty when no run has finished, `previous` when the site has only one.
struct LastRuns {
    std::optional<RunRows> current;
    std::optional<RunRows> previous;
    // The URLs an engine took after `previous` began, as `current` found them.
    std::vector<PushFollowUp> pushed{};
};
LastRuns read_last_runs(UrlStore& store);

// The row of a table of changes that holds none.
Text no_changes_text(); // "自上次完成的采集以来没有变化"

// The table of the changes as a file (.xlsx or .csv): the titles 变化, 网址, 上次 (time), 本次
// (time), a row per change, then a row per URL pushed since the previous run
// (push_follow_up_text, the URL, its 收录状态 now), or the one row of no_changes_text when nothing
// changed. Without a previous run (or any run) its first row says so.
ExportOutcome export_changes(const std::filesystem::path& file, const LastRuns& runs);

} // namespace sitecrawler
