/*
 * Formats numbers for display and reads them from text, giving zero forms where there is no usable
 * value.
 */
#include "crawler/analysis/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace sitecrawler {

Text decimal_text(double value, int places) {
    const double scale = std::pow(10.0, places);
    value = std::round(value * scale) / scale;
    char digits[64];
    const int length = std::snprintf(digits, sizeof digits, "%.*f", places, value);
    if (length <= 0 || length >= static_cast<int>(sizeof digits))
        return "0";
    Text text(digits, length);
    // Zeros are stripped only after a decimal point; without this test "100" at 0 places would
    // become "1".
    if (text.find('.') != Text::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text == "-0" ? Text("0") : text;
}

Text percent_text(long long done, long long total) {
    if (total <= 0)
        return "0%";
    const double ratio = std::round(static_cast<double>(done) / total * 10000.0) / 10000.0;
    return decimal_text(ratio * 100.0, 2) + "%";
}

long long leading_number(const Text& text) {
    std::size_t start = text.find_first_not_of(" \t");
    if (start == Text::npos)
        return 0;
    long long value = 0;
    const char* first = text.data() + start;
    // from_chars accepts no plus sign, so it is skipped. With no digits or an overflow value stays
    // 0; "12.5" gives 12.
    if (*first == '+')
        ++first;
    std::from_chars(first, text.data() + text.size(), value);
    return value;
}

} // namespace sitecrawler
