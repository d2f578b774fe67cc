#pragma once
// Charts drawn as inline SVG, so that the report needs no script and no network to show them:
// a bar chart of counts by category and a line chart of one number over time. Texts are UTF-8
// and escaped here; every chart carries data-chart="<name>".
#include <optional>
#include <string>
#include <vector>

namespace sitecrawler {

struct ChartBar {
    std::string label; // UTF-8
    long long count = 0;
};

// One point of a line chart: a run's date and its count, nothing when it has none (a gap in
// the line, not a 0).
struct ChartPoint {
    std::string label; // UTF-8; a line break puts the rest on a second line
    std::optional<long long> count;
};

std::string svg_bar_chart(const std::string& name, const std::vector<ChartBar>& bars);

// One point per label, in order; the line is broken at each point without a count.
std::string svg_line_chart(const std::string& name, const std::vector<ChartPoint>& points);

} // namespace sitecrawler
