/*
 * Checks the limits and the phrase pattern that load_diagnosis_settings gives, first with no file
 * written and then from a [settings] section. The least word count comes from the caller's second
 * argument, and bad_diagnosis_pattern afterwards names the key whose pattern does not compile.
 */
#include "crawler/crawl/diagnosis_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/text/charset.h"
#include "tests/support/temp_folder.h"

using namespace sitecrawler;

TEST(DiagnosisSettingsTest, DefaultsWithoutKeys) {
    TempFolder folder;
    // set.ini is not written in this test, and a least word count of 0 gives the default 100.
    const DiagnosisSettings settings = load_diagnosis_settings(folder / "set.ini", 0);
    EXPECT_EQ(settings.deep_page_level, 5);
    EXPECT_EQ(settings.slow_page_ms, 3000);
    EXPECT_EQ(settings.min_words, 100);
    EXPECT_NE(settings.soft_404_pattern.find("页面不存在|"_gbk), Text::npos);
    EXPECT_NE(settings.soft_404_pattern.find("|Page Not Found|"), Text::npos);
    EXPECT_EQ(bad_diagnosis_pattern(settings), std::nullopt);
}

TEST(DiagnosisSettingsTest, ReadsSectionSettingsAndTheLeastWords) {
    TempFolder folder;
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // loaded. The lone ( is loaded as written and only reported by bad_diagnosis_pattern.
    std::ofstream(folder / "set.ini", std::ios::binary)
        << "[settings]\ndeep_page_level=3\nslow_page_ms=800\nsoft_404_pattern=商品已下架|(\n";
    const DiagnosisSettings settings = load_diagnosis_settings(folder / "set.ini", 250);
    EXPECT_EQ(settings.deep_page_level, 3);
    EXPECT_EQ(settings.slow_page_ms, 800);
    EXPECT_EQ(settings.min_words, 250);
    EXPECT_EQ(settings.soft_404_pattern, "商品已下架|("_gbk);
    const auto bad = bad_diagnosis_pattern(settings);
    ASSERT_TRUE(bad.has_value());
    EXPECT_EQ(bad->key, "soft_404_pattern");
}
