#pragma once
// The changes of a watched site's run against its previous run that call for someone's attention:
// pages new in the run that are not indexed, pages no longer indexed, pages that newly answer 4xx
// or 5xx and pages that newly say noindex; and the JSON document the alert webhook gets of them.
#include <string>
#include <unordered_set>
#include <vector>

#include "crawler/history/changes.h"

namespace sitecrawler {

enum class AlertKind { newly_not_indexed, no_longer_indexed, new_error_status, new_noindex };

// The kinds in the order the alert lists them, with their JSON names.
const std::vector<AlertKind>& alert_kinds();
std::string alert_kind_name(AlertKind kind); // "newly_not_indexed", ...

// At most this many URLs of each kind go into an alert; the counts are whole.
inline constexpr std::size_t alert_url_limit = 100;

struct AlertGroup {
    AlertKind kind;
    std::size_t count = 0;
    TextList urls{}; // the first alert_url_limit, in the run's order
};

struct SiteAlert {
    HistoryRun previous{};
    HistoryRun current{};
    std::vector<AlertGroup> groups{}; // one a kind, in alert_kinds' order
    bool any() const;
};

// A page newly says noindex (the history rows' page facts) only against a previous run that kept
// page facts: without them every noindex page would look new.
SiteAlert site_alert(const RunRows& previous, const RunRows& current);

// {"site":..., "previous_run":{"started":...,"finished":...}, "run":{...},
//  "counts":{"newly_not_indexed":N, ...}, "urls":{"newly_not_indexed":[...], ...}} (UTF-8).
std::string alert_json(const SiteAlert& alert);

} // namespace sitecrawler
