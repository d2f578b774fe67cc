/*
 * Compares two runs and sorts the differences into one group for each alert kind, then renders the
 * result as JSON. site_alert fills the groups through AlertCollector, and alert_json walks them in
 * their order, so a kind without findings still appears, with count 0 and an empty list. The JSON
 * is put together by hand, with json_string doing the conversion to UTF-8 and the escaping.
 */
#include "crawler/watch/site_alerts.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "common/text/charset.h"

namespace sitecrawler {

namespace {
bool is_error_status(const std::optional<int>& status) {
    return status && *status >= 400 && *status <= 599;
}

// Fills the groups of an alert it holds by reference, so the alert must outlive it. The groups are
// made up front, one for each kind, because add expects them to be there.
class AlertCollector {
public:
    explicit AlertCollector(SiteAlert& alert) : alert_(alert) {
        for (AlertKind kind : alert_kinds())
            alert_.groups.push_back({kind});
    }

    void add(AlertKind kind, const Text& url) {
        // Indexing by the enum's value works only while alert_kinds lists the kinds in the order
        // of their declaration; a new kind must take the same position in both.
        AlertGroup& group = alert_.groups[static_cast<std::size_t>(kind)];
        // The count goes on past the URL limit: 250 findings give a count of 250 and 100 URLs.
        ++group.count;
        if (group.urls.size() < alert_url_limit)
            group.urls.push_back(url);
    }

private:
    SiteAlert& alert_;
};

// The first row of each URL of the previous run.
std::unordered_map<Text, const HistoryRow*> rows_by_url(const std::vector<HistoryRow>& rows) {
    // The pointers lead into `rows`, so that vector must stay alive and unchanged while the map is
    // in use. emplace leaves an existing entry alone, which is what keeps the first row of a
    // repeated URL.
    std::unordered_map<Text, const HistoryRow*> found;
    for (const HistoryRow& row : rows)
        found.emplace(row.url, &row);
    return found;
}

std::string json_string(const Text& gbk) {
    std::string out = "\"";
    // Converted before escaping, because the second byte of a GBK character can equal a backslash
    // and would be escaped as one. In UTF-8 a byte below 0x80 is a character of its own.
    for (char c : gbk_to_utf8(gbk)) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string json_run(const HistoryRun& run) {
    return "{\"started\":" + json_string(run.started) +
           ",\"finished\":" + json_string(run.finished) + "}";
}

std::string json_urls(const TextList& urls) {
    // The opening bracket makes the size 1, so a larger size means that an element is there and a
    // comma is due.
    std::string out = "[";
    for (const Text& url : urls)
        out += (out.size() > 1 ? "," : "") + json_string(url);
    return out + "]";
}
} // namespace

const std::vector<AlertKind>& alert_kinds() {
    static const std::vector<AlertKind> kinds = {
        AlertKind::newly_not_indexed, AlertKind::no_longer_indexed, AlertKind::new_error_status,
        AlertKind::new_noindex};
    return kinds;
}

std::string alert_kind_name(AlertKind kind) {
    switch (kind) {
    case AlertKind::newly_not_indexed:
        return "newly_not_indexed";
    case AlertKind::no_longer_indexed:
        return "no_longer_indexed";
    case AlertKind::new_error_status:
        return "new_error_status";
    case AlertKind::new_noindex:
        break;
    }
    return "new_noindex";
}

bool SiteAlert::any() const {
    return std::any_of(groups.begin(), groups.end(),
                       [](const AlertGroup& group) { return group.count > 0; });
}

// No longer indexed is the history's own change; the others look at each page of the run once,
// against its row in the previous run (none: a page new in this run).
SiteAlert site_alert(const RunRows& previous, const RunRows& current) {
    SiteAlert alert{.previous = previous.run, .current = current.run};
    AlertCollector collect(alert);
    for (const Change& change : compare_runs(previous, current))
        if (change.kind == ChangeKind::no_longer_indexed)
            collect.add(AlertKind::no_longer_indexed, change.url);
    const auto previous_rows = rows_by_url(previous.rows);
    const bool previous_facts = std::any_of(previous.rows.begin(), previous.rows.end(),
                                            [](const HistoryRow& row) { return row.has_facts(); });
    std::unordered_set<Text> seen;
    for (const HistoryRow& now : current.rows) {
        // The first row of a URL decides, as in rows_by_url, so a URL listed twice is not counted
        // twice.
        if (!seen.insert(now.url).second)
            continue;
        const auto found = previous_rows.find(now.url);
        const HistoryRow* was = found == previous_rows.end() ? nullptr : found->second;
        // Looks at pages without a previous row; one that was there before and is still not
        // indexed raises nothing here.
        if (!was && index_state(now, current.run.options) == IndexState::not_indexed)
            collect.add(AlertKind::newly_not_indexed, now.url);
        // A change from 200 to 404 counts, and so does a new page with 404. A change from 404 to
        // 500 does not, since the page was failing before.
        if (is_error_status(now.zhuangtai) && !(was && is_error_status(was->zhuangtai)))
            collect.add(AlertKind::new_error_status, now.url);
        if (previous_facts && now.noindex.value_or(false) && !(was && was->noindex.value_or(false)))
            collect.add(AlertKind::new_noindex, now.url);
    }
    return alert;
}

std::string alert_json(const SiteAlert& alert) {
    std::string counts;
    std::string urls;
    for (const AlertGroup& group : alert.groups) {
        const std::string name = "\"" + alert_kind_name(group.kind) + "\":";
        counts += (counts.empty() ? "" : ",") + name + std::to_string(group.count);
        urls += (urls.empty() ? "" : ",") + name + json_urls(group.urls);
    }
    return "{\"site\":" + json_string(alert.current.site_host) +
           ",\"previous_run\":" + json_run(alert.previous) + ",\"run\":" + json_run(alert.current) +
           ",\"counts\":{" + counts + "},\"urls\":{" + urls + "}}";
}

} // namespace sitecrawler
