/*
 * Covers both directions between DateTime and GBK text: 时间_到文本 writes a value in a numbered
 * layout, and parse_date_time reads several written forms. Texts with Chinese characters are kept
 * as UTF-8 in the tables and go through utf8_to_gbk before use. The parser test formats both the
 * parsed and the expected value and compares the texts, so it depends on the formatting that the
 * first test checks.
 */
#include "common/text/time_text.h"

#include <gtest/gtest.h>

#include "common/text/charset.h"

namespace {

const DateTime may_third{2024, 5, 3, 8, 5, 9};

TEST(TimeToText, FormatsEachLayout) {
    struct Case {
        int layout;
        const char* utf8;
    };
    const Case cases[] = {
        {time_layout_date, "2024-05-03"},
        {time_layout_date_time, "2024-05-03 08:05:09"},
        {time_layout_slashed_date, "2024/05/03"},
        {time_layout_slashed_date_time, "2024/05/03 08:05:09"},
        {time_layout_chinese_date, "2024年5月3日"},
        {time_layout_time, "08:05:09"},
    };
    for (const auto& c : cases) {
        bool complained = false;
        EXPECT_EQ(时间_到文本(may_third, c.layout, [&](const Text&) { complained = true; }),
                  utf8_to_gbk(c.utf8));
        EXPECT_FALSE(complained) << c.layout;
    }
}

TEST(TimeToText, WrongArgumentsGiveTheMessageAndEmptyText) {
    // The first two rows have a wrong layout and a good date. The others have a date or time that
    // does not exist, such as 31 April or hour 24.
    const std::pair<DateTime, int> cases[] = {
        {may_third, 0},     {may_third, 7}, {{2024, 13, 1}, 1},    {{2023, 2, 29}, 1},
        {{2024, 4, 31}, 1}, {{0, 1, 1}, 1}, {{2024, 1, 1, 24}, 2}, {{}, 1},
    };
    for (const auto& [value, layout] : cases) {
        // Starts empty in each round, so the comparison below also shows that the callback ran.
        Text message;
        EXPECT_EQ(时间_到文本(value, layout, [&](const Text& m) { message = m; }), "");
        EXPECT_EQ(message, "时间_到文本() 命令参数填写有误"_gbk) << layout;
    }
    // 2024 is a leap year, so the day refused above for 2023 is accepted here.
    EXPECT_EQ(时间_到文本({2024, 2, 29}, 1), "2024-02-29");
    EXPECT_EQ(时间_到文本(may_third, 99), ""); // no callback: empty text only
}

TEST(ParseDateTime, ReadsTheWrittenForms) {
    struct Case {
        const char* utf8;
        DateTime expected;
    };
    const Case cases[] = {
        {"2024年5月3日", {2024, 5, 3}},
        {" 2024-05-03 08:05:09 ", {2024, 5, 3, 8, 5, 9}},
        {"2024/5/3 8:05", {2024, 5, 3, 8, 5, 0}},
        {"2024.5.3", {2024, 5, 3}},
        {"2024-05-03T08:05:09", {2024, 5, 3, 8, 5, 9}},
        {"2024年5月3日 08:05:09", {2024, 5, 3, 8, 5, 9}},
    };
    for (const auto& c : cases) {
        const auto value = parse_date_time(utf8_to_gbk(c.utf8));
        ASSERT_TRUE(value) << c.utf8;
        EXPECT_EQ(时间_到文本(*value, time_layout_date_time),
                  时间_到文本(c.expected, time_layout_date_time))
            << c.utf8;
    }
}

TEST(ParseDateTime, RefusesWhatIsNoDate) {
    // The text must be a date from end to end: "abc" before it or "x" after it is refused, and so
    // are two different separators in one date.
    const char* cases[] = {
        "",           "是",         "2024",         "2024-05",          "2024-13-01",
        "2023-02-29", "2024-05/03", "2024-05-03 x", "2024-05-03 25:00", "abc2024-05-03"};
    for (const char* c : cases)
        EXPECT_FALSE(parse_date_time(utf8_to_gbk(c))) << c;
}

} // namespace
