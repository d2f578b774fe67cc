#pragma once
// "时间_到文本": a date-time as text in one of fixed layouts.
#include <functional>
#include <optional>

#include "common/text/text.h"

struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The layouts, chosen by number (the example is 3 May 2024, 08:05:09). The snapshot column shows
// time_layout_date.
constexpr int time_layout_date = 1;              // "2024-05-03"
constexpr int time_layout_date_time = 2;         // "2024-05-03 08:05:09"
constexpr int time_layout_slashed_date = 3;      // "2024/05/03"
constexpr int time_layout_slashed_date_time = 4; // "2024/05/03 08:05:09"
constexpr int time_layout_chinese_date = 5;      // "2024年5月3日"
constexpr int time_layout_time = 6;              // "08:05:09"

// Reads a date-time written as the search engine and the database write them: a date of year,
// month and day joined by "-", "/", "." or written "2024年5月3日", optionally followed by a time
// "8:05" or "08:05:09" (after a space or "T"); spaces around are allowed. Nothing when the text
// is no date or no possible one (month 13, 30 February).
std::optional<DateTime> parse_date_time(std::string_view text);

// Formats `value` in layout `layout`. When the arguments make no sense together (an unknown
// layout, an impossible date-time; years 1 to 9999), `on_error` gets
// "时间_到文本() 命令参数填写有误" (GBK) and the result is empty.
Text 时间_到文本(const DateTime& value, int layout,
                 const std::function<void(const Text& message)>& on_error = {});
