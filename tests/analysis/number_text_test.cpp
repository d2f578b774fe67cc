/*
 * Pins down how the analysis turns numbers into text and back, by tables of inputs and expected
 * results.
 */
#include <gtest/gtest.h>

#include "crawler/analysis/number_text.h"

using namespace sitecrawler;

TEST(DecimalText, RoundsAndDropsTrailingZeros) {
    const struct {
        double value;
        int places;
        Text text;
    } cases[] = {{2.0 / 3, 4, "0.6667"}, {1.0 / 3, 4, "0.3333"},   {1, 4, "1"}, {0, 4, "0"},
                 {0.5, 4, "0.5"},        {0.12345678, 4, "0.1235"}};
    for (const auto& c : cases)
        EXPECT_EQ(decimal_text(c.value, c.places), c.text) << c.value;
}

// The ratio is rounded to four places before it is scaled: 1 of 3 is 0.3333 and so "33.33%". A
// total of zero gives "0%" instead of a division by zero.
TEST(PercentText, IsTheRoundedRatioTimesAHundred) {
    const struct {
        long long done, total;
        Text text;
    } cases[] = {{1, 3, "33.33%"}, {2, 3, "66.67%"}, {3, 3, "100%"},
                 {0, 5, "0%"},     {1, 8, "12.5%"},  {1, 0, "0%"}};
    for (const auto& c : cases)
        EXPECT_EQ(percent_text(c.done, c.total), c.text) << c.done << "/" << c.total;
}

// Leading blanks and a sign are accepted, and reading stops at the first character that is no
// digit, so " 12x" gives 12.
TEST(LeadingNumber, ReadsTheNumberAtTheStartElseZero) {
    const struct {
        Text text;
        long long value;
    } cases[] = {{"300", 300}, {" 12x", 12}, {"", 0}, {"abc", 0}, {"-5", -5}, {"+7", 7}};
    for (const auto& c : cases)
        EXPECT_EQ(leading_number(c.text), c.value) << c.text;
}
