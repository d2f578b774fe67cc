#include "common/net/http_date.h"

#include <array>

namespace sitecrawler {

namespace {
constexpr std::array<std::string_view, 7> day_names = {"Mon", "Tue", "Wed", "Thu",
                                                       "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 12> month_names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The decimal number of `digits` digits at `at`; nothing when one is no digit.
std::optional<int> digits_at(std::string_view text, std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// 1-based; 0 when `name` names no month.
int month_of(std::string_view name) {
    for (std::size_t i = 0; i < month_names.size(); ++i)
        if (month_names[i] == name)
            return static_cast<int>(i) + 1;
    return 0;
}

bool is_day_name(std::string_view name) {
    for (std::string_view day : day_names)
        if (day == name)
            return true;
    return false;
}

int days_in_month(int year, int month) {
    constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[static_cast<std::size_t>(month - 1)];
}
} // namespace

std::optional<DateTime> parse_http_date(std::string_view text) {
    // "Sun, 06 Nov 1994 08:49:37 GMT": every field at its place.
    constexpr std::string_view layout = "Ddd, dd Mmm yyyy hh:mm:ss GMT";
    if (text.size() != layout.size() || !is_day_name(text.substr(0, 3)) ||
        text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' ||
        text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT")
        return std::nullopt;
    const std::optional<int> day = digits_at(text, 5, 2);
    const int month = month_of(text.substr(8, 3));
    const std::optional<int> year = digits_at(text, 12, 4);
    const std::optional<int> hour = digits_at(text, 17, 2);
    const std::optional<int> minute = digits_at(text, 20, 2);
    const std::optional<int> second = digits_at(text, 23, 2);
    if (!day || month == 0 || !year || !hour || !minute || !second || *year < 1000 || *day < 1 ||
        *day > days_in_month(*year, month) || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    return DateTime{*year, month, *day, *hour, *minute, *second};
}

} // namespace sitecrawler
