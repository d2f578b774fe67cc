#include "crawler/history/svg_chart.h"

#include <algorithm>
#include <charconv>

#include "crawler/history/html_text.h"

namespace sitecrawler {

namespace {
// The drawing area inside a chart of 480 x 230: room for the counts on the left and the labels
// below.
constexpr int chart_width = 480;
constexpr int chart_height = 230;
constexpr int left = 48;
constexpr int right = 12;
constexpr int top = 20;
constexpr int bottom = 36;
constexpr int plot_width = chart_width - left - right;
constexpr int plot_height = chart_height - top - bottom;
constexpr const char* bar_colour = "#3b7dd8";
constexpr const char* line_colour = "#d8633b";

// One decimal is enough for a pixel; to_chars ignores the locale (a decimal comma would break
// the drawing).
std::string number(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    return std::string(text, end.ptr);
}

long long largest(const std::vector<ChartBar>& bars) {
    long long most = 1; // an empty chart keeps its axis
    for (const ChartBar& bar : bars)
        most = std::max(most, bar.count);
    return most;
}

long long largest(const std::vector<ChartPoint>& points) {
    long long most = 1;
    for (const ChartPoint& point : points)
        most = std::max(most, point.count.value_or(0));
    return most;
}

double y_of(long long count, long long most) {
    return top + plot_height - static_cast<double>(plot_height) * std::max(count, 0LL) / most;
}

std::string start(const std::string& name) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" data-chart=\"" + html_escaped(name) +
           "\" width=\"" + std::to_string(chart_width) + "\" height=\"" +
           std::to_string(chart_height) + "\" viewBox=\"0 0 " + std::to_string(chart_width) + " " +
           std::to_string(chart_height) + "\" role=\"img\" font-family=\"sans-serif\" " +
           "font-size=\"11\">";
}

// The axes and the largest count beside the top of the vertical one.
std::string axes(long long most) {
    const std::string x0 = std::to_string(left), y0 = std::to_string(top + plot_height);
    return "<line x1=\"" + x0 + "\" y1=\"" + std::to_string(top) + "\" x2=\"" + x0 + "\" y2=\"" +
           y0 + "\" stroke=\"#888\"/><line x1=\"" + x0 + "\" y1=\"" + y0 + "\" x2=\"" +
           std::to_string(left + plot_width) + "\" y2=\"" + y0 + "\" stroke=\"#888\"/>" +
           "<text x=\"" + std::to_string(left - 4) + "\" y=\"" + std::to_string(top + 4) +
           "\" text-anchor=\"end\">" + std::to_string(most) + "</text><text x=\"" +
           std::to_string(left - 4) + "\" y=\"" + y0 + "\" text-anchor=\"end\">0</text>";
}

// A label of two lines (a day and its time) keeps both within the chart's bottom margin.
std::string label(double x, const std::string& text) {
    const std::string opening = "<text x=\"" + number(x) + "\" y=\"" +
                                std::to_string(top + plot_height + 16) +
                                "\" text-anchor=\"middle\" font-size=\"10\">";
    const std::size_t line_break = text.find('\n');
    if (line_break == std::string::npos)
        return opening + html_escaped(text) + "</text>";
    const std::string line_start = "<tspan x=\"" + number(x) + "\"";
    return opening + line_start + ">" + html_escaped(text.substr(0, line_break)) + "</tspan>" +
           line_start + " dy=\"11\">" + html_escaped(text.substr(line_break + 1)) +
           "</tspan></text>";
}

std::string count_above(double x, double y, long long count) {
    return "<text x=\"" + number(x) + "\" y=\"" + number(y - 4) + "\" text-anchor=\"middle\">" +
           std::to_string(count) + "</text>";
}

std::string polyline(const std::string& points) {
    return "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + line_colour +
           "\" stroke-width=\"2\"/>";
}

// The stretches of points with a count, each one line.
std::string line_pieces(const std::vector<ChartPoint>& points, double slot, long long most) {
    std::string pieces;
    std::string piece;
    std::size_t piece_points = 0;
    for (std::size_t i = 0; i <= points.size(); ++i) {
        if (i == points.size() || !points[i].count) {
            if (piece_points > 1)
                pieces += polyline(piece);
            piece.clear();
            piece_points = 0;
            continue;
        }
        const double x = left + slot * (i + 0.5);
        piece +=
            (piece.empty() ? "" : " ") + number(x) + "," + number(y_of(*points[i].count, most));
        ++piece_points;
    }
    return pieces;
}
} // namespace

std::string svg_bar_chart(const std::string& name, const std::vector<ChartBar>& bars) {
    const long long most = largest(bars);
    std::string svg = start(name) + axes(most);
    const double slot = bars.empty() ? plot_width : static_cast<double>(plot_width) / bars.size();
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double x = left + slot * i + slot * 0.15;
        const double y = y_of(bars[i].count, most);
        svg += "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" +
               number(slot * 0.7) + "\" height=\"" + number(top + plot_height - y) + "\" fill=\"" +
               bar_colour + "\"><title>" + html_escaped(bars[i].label) + ": " +
               std::to_string(bars[i].count) + "</title></rect>";
        svg +=
            count_above(x + slot * 0.35, y, bars[i].count) + label(x + slot * 0.35, bars[i].label);
    }
    return svg + "</svg>";
}

std::string svg_line_chart(const std::string& name, const std::vector<ChartPoint>& points) {
    const long long most = largest(points);
    const double slot =
        points.empty() ? plot_width : static_cast<double>(plot_width) / points.size();
    std::string marks;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double x = left + slot * (i + 0.5);
        marks += label(x, points[i].label);
        if (!points[i].count)
            continue;
        const double y = y_of(*points[i].count, most);
        marks += "<circle cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"4\" fill=\"" +
                 line_colour + "\"/>" + count_above(x, y - 2, *points[i].count);
    }
    return start(name) + axes(most) + line_pieces(points, slot, most) + marks + "</svg>";
}

} // namespace sitecrawler
