// The engine's profile: its keys of sections "settings" and "engine" read in one go.
#include "crawler/engine/engine_profile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/text/charset.h"
#include "tests/support/temp_folder.h"

using namespace sitecrawler;

TEST(EngineProfile, ReadsItsKeysOfBothSectionsAndKeepsTheDefaultsOfTheOthers) {
    TempFolder folder;
    const auto ini = folder.path() / "set.ini";
    std::ofstream(ini, std::ios::binary) << "[settings]\n"
                                            "search_results_page=http://127.0.0.1:8080\n"
                                            "verification_retry_ms=5\n"
                                            "[engine]\n"
                                            "no_results_marker=nothing here\n"
                                            "verification_host=check.localhost\n"
                                            "highlight=<b>(.*?)</b>\n";
    const EngineProfile read = load_engine_profile(ini);
    const EngineProfile defaults = default_engine_profile();
    EXPECT_EQ(read.search_results_page, "http://127.0.0.1:8080");
    EXPECT_EQ(read.verification_retry_ms, 5);
    EXPECT_EQ(read.no_results_marker, "nothing here");
    EXPECT_EQ(read.verification_host, "check.localhost");
    EXPECT_EQ(read.highlight, "<b>(.*?)</b>");
    EXPECT_EQ(read.redirecting_results_host, defaults.redirecting_results_host);
    EXPECT_EQ(read.results_marker, defaults.results_marker);
    EXPECT_EQ(read.result_block, defaults.result_block);
    EXPECT_EQ(defaults.no_results_marker, utf8_to_gbk("没有找到与"));
}

TEST(EngineProfile, NamesTheFirstPatternThatDoesNotCompile) {
    EngineProfile profile = default_engine_profile();
    EXPECT_FALSE(bad_engine_pattern(profile));
    profile.highlight = "<em>(.*?</em>";
    profile.redirect_result_block = "(";
    const std::optional<SettingKey> bad = bad_engine_pattern(profile);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->section, "engine");
    EXPECT_EQ(bad->key, "redirect_result_block");
}
