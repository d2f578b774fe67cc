#pragma once
// The report of the last finished run: one self-contained HTML page (UTF-8, its style inline, its
// charts inline SVG, no script, nothing fetched) that any browser shows without a network.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "crawler/history/changes.h"
#include "crawler/history/svg_chart.h"

namespace sitecrawler {

class UrlStore;

struct ReportInput {
    RunRows current;
    std::optional<RunRows> previous; // the site's run before it
    std::vector<ChartBar> trend;     // indexed URLs of each run of the site, oldest first
};

// The names of the charts (data-chart) in the order the page shows them.
std::vector<std::string> report_chart_names();

// The page. Every text of the table is escaped.
std::string report_html(const ReportInput& input);

// The last finished run and the site's runs before it, from the history (at most the last 30
// runs in the trend); nothing when no run has finished.
std::optional<ReportInput> read_report_input(UrlStore& store);

// Writes the page of the last finished run to `file` (replacing it only when complete).
ExportOutcome write_report(const std::filesystem::path& file, UrlStore& store);

} // namespace sitecrawler
