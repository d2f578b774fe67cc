/*
 * Compares two runs of a site by URL and lays the differences out as a table. Loading, comparing
 * and exporting are separate steps: read_last_runs fetches the rows of both runs, compare_runs
 * works on those rows alone, and export_changes calls it and appends the pushed URLs that were
 * read along with the runs. The comparison makes a pass per kind of change, so one URL can appear
 * in several groups. It points into the caller's rows, which must stay alive and unchanged until
 * it is done.
 */
#include "crawler/history/changes.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "common/text/charset.h"
#include "crawler/crawl/diagnosis_kind.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

namespace {
// The first row of each URL.
std::unordered_map<Text, const HistoryRow*> rows_by_url(const std::vector<HistoryRow>& rows) {
    std::unordered_map<Text, const HistoryRow*> found;
    for (const HistoryRow& row : rows)
        found.emplace(row.url, &row);
    return found;
}

Text status_text(const std::optional<int>& status) {
    return status ? std::to_string(*status) : Text();
}

Text noindex_text(const std::optional<bool>& noindex) {
    return noindex.value_or(false) ? "是"_gbk : "否"_gbk;
}

// The rows of the two runs matched by URL.
class Comparison {
public:
    Comparison(const RunRows& previous, const RunRows& current)
        : previous_(previous), current_(current), previous_rows_(rows_by_url(previous.rows)),
          current_rows_(rows_by_url(current.rows)) {}

    std::vector<Change> changes() {
        // The order of the passes below is the order of the result and follows ChangeKind, so a
        // new kind needs its pass at the matching place.
        std::vector<Change> changes;
        for_each_row(current_, previous_rows_, [&](const HistoryRow& now, const HistoryRow* was) {
            if (!was)
                changes.push_back({ChangeKind::new_url, now.url, {}, now.shoulu});
        });
        // The roles swap here: the previous run is walked and looked up in the current one, so
        // gone URLs come in the previous run's order.
        for_each_row(previous_, current_rows_, [&](const HistoryRow& was, const HistoryRow* now) {
            if (!now)
                changes.push_back({ChangeKind::gone_url, was.url, was.shoulu, {}});
        });
        add_index_changes(IndexState::not_indexed, IndexState::indexed, ChangeKind::newly_indexed,
                          changes);
        add_index_changes(IndexState::indexed, IndexState::not_indexed,
                          ChangeKind::no_longer_indexed, changes);
        on_both([&](const HistoryRow& was, const HistoryRow& now) {
            // An empty date on either side gives no change, so a page that gains or loses its
            // snapshot isn't listed here.
            if (!was.kuaizhao.empty() && !now.kuaizhao.empty() && was.kuaizhao != now.kuaizhao)
                changes.push_back(
                    {ChangeKind::snapshot_changed, now.url, was.kuaizhao, now.kuaizhao});
        });
        on_both([&](const HistoryRow& was, const HistoryRow& now) {
            // Both must hold a value: comparing the optionals alone would report a status missing
            // from one run as a change.
            if (was.zhuangtai && now.zhuangtai && was.zhuangtai != now.zhuangtai)
                changes.push_back({ChangeKind::status_changed, now.url, status_text(was.zhuangtai),
                                   status_text(now.zhuangtai)});
        });
        // If either run has no facts, no pair can pass on_both_with_facts, so this test saves four
        // walks without altering the result.
        if (has_page_facts(previous_) && has_page_facts(current_))
            add_fact_changes(changes);
        return changes;
    }

private:
    // Calls `visit` once per distinct URL of `run`, in row order, with the other run's row or null
    // when it has none. Either run can be the one walked, which is how new and gone URLs share
    // this code.
    template <typename Visit>
    static void for_each_row(const RunRows& run,
                             const std::unordered_map<Text, const HistoryRow*>& other,
                             Visit visit) {
        std::unordered_set<Text> seen;
        for (const HistoryRow& row : run.rows) {
            if (!seen.insert(row.url).second)
                continue;
            const auto found = other.find(row.url);
            visit(row, found == other.end() ? nullptr : found->second);
        }
    }

    template <typename Visit> void on_both(Visit visit) {
        for_each_row(current_, previous_rows_, [&](const HistoryRow& now, const HistoryRow* was) {
            if (was)
                visit(*was, now);
        });
    }

    void add_index_changes(IndexState from, IndexState to, ChangeKind kind,
                           std::vector<Change>& changes) {
        on_both([&](const HistoryRow& was, const HistoryRow& now) {
            // Each row is judged with the options of its own run, not with one set for both. A row
            // in a state other than the two asked for, on either side, gives no change.
            if (index_state(was, previous_.run.options) == from &&
                index_state(now, current_.run.options) == to)
                changes.push_back({kind, now.url, was.shoulu, now.shoulu});
        });
    }

    // A page fetched in one run only (a failure, a limit) tells nothing of a change.
    template <typename Visit> void on_both_with_facts(Visit visit) {
        on_both([&](const HistoryRow& was, const HistoryRow& now) {
            if (was.has_facts() && now.has_facts())
                visit(was, now);
        });
    }

    void add_fact_changes(std::vector<Change>& changes) {
        on_both_with_facts([&](const HistoryRow& was, const HistoryRow& now) {
            // A page not diagnosed (facts kept before diagnoses were) tells nothing.
            if (!was.diagnosis.empty() && !now.diagnosis.empty() &&
                diagnosis_kind(was.diagnosis) != diagnosis_kind(now.diagnosis))
                changes.push_back(
                    {ChangeKind::diagnosis_changed, now.url, was.diagnosis, now.diagnosis});
        });
        on_both_with_facts([&](const HistoryRow& was, const HistoryRow& now) {
            // Empty values are compared too: a canonical link added or dropped between the runs is
            // a change.
            if (was.canonical != now.canonical)
                changes.push_back(
                    {ChangeKind::canonical_changed, now.url, was.canonical, now.canonical});
        });
        on_both_with_facts([&](const HistoryRow& was, const HistoryRow& now) {
            if (was.noindex != now.noindex)
                changes.push_back({ChangeKind::noindex_changed, now.url, noindex_text(was.noindex),
                                   noindex_text(now.noindex)});
        });
        on_both_with_facts([&](const HistoryRow& was, const HistoryRow& now) {
            if (was.final_url != now.final_url)
                changes.push_back(
                    {ChangeKind::final_url_changed, now.url, was.final_url, now.final_url});
        });
    }

    const RunRows& previous_;
    const RunRows& current_;
    std::unordered_map<Text, const HistoryRow*> previous_rows_;
    std::unordered_map<Text, const HistoryRow*> current_rows_;
};

RunRows rows_of(UrlStore& store, const HistoryRun& run) {
    return {run, store.history().rows(run.id)};
}

std::vector<PushFollowUp> read_push_follow_ups(UrlStore& store, const RunRows& previous,
                                               const RunRows& current) {
    // The span goes from start to start, so a push taken while the previous run was still going is
    // counted as well.
    return push_follow_ups(
        current.rows, current.run.options,
        store.pushes().last_taken_between(previous.run.started, current.run.started));
}

Text run_title(const char* utf8_word, const HistoryRun& run) {
    // Only the word is converted from UTF-8; `run.started` is joined as it stands, so it has to be
    // GBK or plain ASCII already.
    return utf8_to_gbk(utf8_word) + "（"_gbk + run.started + "）"_gbk;
}
} // namespace

Text change_kind_text(ChangeKind kind) {
    switch (kind) {
    case ChangeKind::new_url:
        return "新增网址"_gbk;
    case ChangeKind::gone_url:
        return "消失网址"_gbk;
    case ChangeKind::newly_indexed:
        return "新收录"_gbk;
    case ChangeKind::no_longer_indexed:
        return "不再收录"_gbk;
    case ChangeKind::snapshot_changed:
        return "快照日期变化"_gbk;
    case ChangeKind::status_changed:
        return "状态码变化"_gbk;
    case ChangeKind::diagnosis_changed:
        return "诊断变化"_gbk;
    case ChangeKind::canonical_changed:
        return "规范链接变化"_gbk;
    case ChangeKind::noindex_changed:
        return "noindex变化"_gbk;
    case ChangeKind::final_url_changed:
        // Leaves the switch for the return at the end, so every path gives a text. A new kind
        // without a case would end there too and be shown as a change of final URL.
        break;
    }
    return "最终URL变化"_gbk;
}

bool has_page_facts(const RunRows& run) {
    return std::any_of(run.rows.begin(), run.rows.end(),
                       [](const HistoryRow& row) { return row.has_facts(); });
}

Text no_changes_text() {
    return "自上次完成的采集以来没有变化"_gbk;
}

std::vector<Change> compare_runs(const RunRows& previous, const RunRows& current) {
    return Comparison(previous, current).changes();
}

LastRuns read_last_runs(UrlStore& store) {
    const std::vector<HistoryRun> runs = store.history().runs();
    LastRuns last;
    if (runs.empty())
        return last;
    // The last run of the history decides the site, so the lists must go from oldest to newest.
    // With finished runs of the sites a, b and a, `current` is the third and `previous` the first;
    // the run of b is passed over.
    const std::vector<HistoryRun> site_runs = runs_of_site(runs, runs.back().site_host);
    last.current = rows_of(store, site_runs.back());
    if (site_runs.size() > 1)
        last.previous = rows_of(store, site_runs[site_runs.size() - 2]);
    // Follow-ups need both start times, so with a single run of the site `pushed` stays empty.
    if (last.previous)
        last.pushed = read_push_follow_ups(store, *last.previous, *last.current);
    return last;
}

ExportOutcome export_changes(const std::filesystem::path& file, const LastRuns& runs) {
    // Only A to Z are lowered, so ".XLSX" passes too. An unsupported name is refused before
    // export_table is called, whether or not there are runs to compare.
    std::string extension = file.extension().string();
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension != ".xlsx" && extension != ".csv")
        return {false, "导出失败：文件名须以 .xlsx 或 .csv 结尾"_gbk};
    // The message takes the place of the titles, so the table consists of that one row. `current`
    // is tested before `previous` because the next message reads the site's host from it.
    if (!runs.current)
        return export_table(file, {"还没有完成的采集，无从对比"_gbk}, {});
    if (!runs.previous)
        return export_table(file,
                            {"没有上次完成的采集可以对比："_gbk + runs.current->run.site_host}, {});
    const TextList titles = {"变化"_gbk, "网址"_gbk, run_title("上次", runs.previous->run),
                             run_title("本次", runs.current->run)};
    std::vector<TextList> rows;
    for (const Change& change : compare_runs(*runs.previous, *runs.current))
        rows.push_back({change_kind_text(change.kind), change.url, change.before, change.now});
    for (const PushFollowUp& pushed : runs.pushed)
        rows.push_back({push_follow_up_text(pushed), pushed.url, {}, pushed.shoulu});
    // An empty sheet would look like a file that failed to be written.
    if (rows.empty())
        rows.push_back({no_changes_text(), {}, {}, {}});
    return export_table(file, titles, rows);
}

} // namespace sitecrawler
