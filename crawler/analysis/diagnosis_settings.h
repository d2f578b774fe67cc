#pragma once
// The keys of set.ini that the diagnosis of a URL reads (section "settings"), and their values
// for one run.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "common/platform/settings.h"
#include "common/text/charset.h"
#include "crawler/crawl/run_settings.h"

namespace sitecrawler {

namespace diagnosis_setting {
inline constexpr std::string_view section = "settings";
// Declared with the crawl's keys: the crawl matches each page's text against it.
using crawler_setting::soft_404_pattern;
inline constexpr CountSetting deep_page_level{{section, "deep_page_level"}, 5};
inline constexpr CountSetting slow_page_ms{{section, "slow_page_ms"}, 3000};
// Without a number in 编辑框_文章字数至少, a page of fewer words counts as thin.
inline constexpr long long default_min_words = 100;
} // namespace diagnosis_setting

// The documented defaults of the keys above, for comparing with the README.
std::vector<SettingDescription> diagnosis_setting_descriptions();

struct DiagnosisSettings {
    Text soft_404_pattern = utf8_to_gbk(diagnosis_setting::soft_404_pattern.fallback);
    int deep_page_level = diagnosis_setting::deep_page_level.fallback; // deeper is too deep
    int slow_page_ms = diagnosis_setting::slow_page_ms.fallback;       // slower is too slow
    long long min_words = diagnosis_setting::default_min_words;        // fewer is too few
};

// The settings of set.ini; `min_words` is the number of 编辑框_文章字数至少 (0: none given).
DiagnosisSettings load_diagnosis_settings(const std::filesystem::path& ini, long long min_words);

// The key of soft_404_pattern when its pattern does not compile.
std::optional<SettingKey> bad_diagnosis_pattern(const DiagnosisSettings& settings);

} // namespace sitecrawler
