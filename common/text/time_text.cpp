#include "common/text/time_text.h"

#include <cstdio>

#include "common/text/charset.h"

namespace {

bool is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

bool is_possible(const DateTime& value) {
    return value.year >= 1 && value.year <= 9999 && value.month >= 1 && value.month <= 12 &&
           value.day >= 1 && value.day <= days_in_month(value.year, value.month) &&
           value.hour >= 0 && value.hour <= 23 && value.minute >= 0 && value.minute <= 59 &&
           value.second >= 0 && value.second <= 59;
}

// Reads a number of 1 to `max_digits` digits at `at`.
bool read_number(std::string_view text, std::size_t& at, int max_digits, int& number) {
    int digits = 0;
    number = 0;
    while (at < text.size() && digits < max_digits && text[at] >= '0' && text[at] <= '9') {
        number = number * 10 + (text[at] - '0');
        ++at, ++digits;
    }
    return digits > 0;
}

bool read_marker(std::string_view text, std::size_t& at, std::string_view marker) {
    if (text.substr(at).starts_with(marker)) {
        at += marker.size();
        return true;
    }
    return false;
}

bool read_date(std::string_view text, std::size_t& at, DateTime& value) {
    static const Text year_mark = "年"_gbk, month_mark = "月"_gbk, day_mark = "日"_gbk;
    if (!read_number(text, at, 4, value.year))
        return false;
    if (read_marker(text, at, year_mark))
        return read_number(text, at, 2, value.month) && read_marker(text, at, month_mark) &&
               read_number(text, at, 2, value.day) && read_marker(text, at, day_mark);
    if (at >= text.size() || (text[at] != '-' && text[at] != '/' && text[at] != '.'))
        return false;
    const char separator = text[at++];
    return read_number(text, at, 2, value.month) && read_marker(text, at, {&separator, 1}) &&
           read_number(text, at, 2, value.day);
}

bool read_time(std::string_view text, std::size_t& at, DateTime& value) {
    if (!read_number(text, at, 2, value.hour) || !read_marker(text, at, ":") ||
        !read_number(text, at, 2, value.minute))
        return false;
    const std::size_t before_seconds = at;
    if (!read_marker(text, at, ":") || !read_number(text, at, 2, value.second))
        at = before_seconds, value.second = 0;
    return true;
}

Text formatted(const DateTime& v, int layout) {
    char buffer[64] = {};
    switch (layout) {
    case time_layout_date:
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", v.year, v.month, v.day);
        break;
    case time_layout_date_time:
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", v.year, v.month,
                      v.day, v.hour, v.minute, v.second);
        break;
    case time_layout_slashed_date:
        std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", v.year, v.month, v.day);
        break;
    case time_layout_slashed_date_time:
        std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", v.year, v.month,
                      v.day, v.hour, v.minute, v.second);
        break;
    case time_layout_chinese_date:
        return std::to_string(v.year) + "年"_gbk + std::to_string(v.month) + "月"_gbk +
               std::to_string(v.day) + "日"_gbk;
    case time_layout_time:
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", v.hour, v.minute, v.second);
        break;
    default:
        return {};
    }
    return buffer;
}

} // namespace

std::optional<DateTime> parse_date_time(std::string_view text) {
    const Text trimmed = trim_spaces(text);
    DateTime value;
    std::size_t at = 0;
    if (!read_date(trimmed, at, value))
        return std::nullopt;
    if (at < trimmed.size()) {
        if (trimmed[at] != ' ' && trimmed[at] != 'T')
            return std::nullopt;
        while (at < trimmed.size() && (trimmed[at] == ' ' || trimmed[at] == 'T'))
            ++at;
        if (!read_time(trimmed, at, value) || at != trimmed.size())
            return std::nullopt;
    }
    if (!is_possible(value))
        return std::nullopt;
    return value;
}

Text 时间_到文本(const DateTime& value, int layout,
                 const std::function<void(const Text& message)>& on_error) {
    const Text text = is_possible(value) ? formatted(value, layout) : Text();
    if (text.empty() && on_error)
        on_error("时间_到文本() 命令参数填写有误"_gbk);
    return text;
}
