#pragma once
// The report of the last finished run: one self-contained HTML page (UTF-8, its style inline, its
// charts inline SVG, no script, nothing fetched) that any browser shows without a network.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "crawler/history/changes.h"
#include "crawler/history/svg_chart.h"
#include "crawler/store/link_table.h"

namespace sitecrawler {

class UrlStore;

struct ReportInput {
    RunRows current;
    std::optional<RunRows> previous; // the site's run before it
    // Indexed URLs of each run of the site, oldest first; none for a run that did not check
    // the index.
    std::vector<ChartPoint> trend;
    // The first links to error pages, from data.mdb while it holds the run; nothing once it holds
    // a later run (or cannot be read).
    std::optional<BrokenLinks> broken_links;
    std::vector<PushFollowUp> pushed{}; // the URLs pushed since the previous run
};

// The names of the charts (data-chart) in the order the page shows them.
std::vector<std::string> report_chart_names();

// The page. Every text of the table is escaped. A chart of what the run did not check (its
// index, status or originality; the trend when no run of it checked the index) or did not keep
// (its page facts) is left out, and a sentence says so; so are the lists of the page facts
// (fact_lists.h).
std::string report_html(const ReportInput& input);

// The last finished run and the site's runs before it, from the history (at most the last 30
// runs in the trend); nothing when no run has finished.
std::optional<ReportInput> read_report_input(UrlStore& store);

// Writes the page of the last finished run to `file` (replacing it only when complete).
ExportOutcome write_report(const std::filesystem::path& file, UrlStore& store);

} // namespace sitecrawler
