#pragma once
// "时间_到文本": a date-time as text in one of fixed layouts.
#include <functional>
#include <optional>

#include "common/text/text.h"

struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The layouts, chosen by number. The snapshot column shows time_layout_date.
constexpr int time_layout_date = 1;

// Reads a date-time written as the search engine and the database write them ("2024年5月3日",
// "2024-05-03 08:05:09", ...); nothing when the text is no date.
std::optional<DateTime> parse_date_time(std::string_view text);

// Formats `value` in layout `layout`. When the arguments make no sense together, `on_error` gets
// "时间_到文本() 命令参数填写有误" and the result is empty.
Text 时间_到文本(const DateTime& value, int layout,
            const std::function<void(const Text& message)>& on_error = {});
