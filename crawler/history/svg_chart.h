#pragma once
// Charts drawn as inline SVG, so that the report needs no script and no network to show them:
// a bar chart of counts by category and a line chart of one number over time. Texts are UTF-8
// and escaped here; every chart carries data-chart="<name>".
#include <string>
#include <vector>

namespace sitecrawler {

struct ChartBar {
    std::string label; // UTF-8
    long long count = 0;
};

std::string svg_bar_chart(const std::string& name, const std::vector<ChartBar>& bars);

// One point per label, in order (a run's date and its count).
std::string svg_line_chart(const std::string& name, const std::vector<ChartBar>& points);

} // namespace sitecrawler
