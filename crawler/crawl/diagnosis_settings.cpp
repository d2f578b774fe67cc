#include "crawler/crawl/diagnosis_settings.h"

#include "common/text/regex.h"

namespace sitecrawler {

std::vector<SettingDescription> diagnosis_setting_descriptions() {
    using namespace diagnosis_setting;
    // The pattern's alternatives hold "|", which a README table cell cannot show as it is: the
    // README gives it below its table.
    SettingDescription pattern = describe(soft_404_pattern);
    pattern.default_text.clear();
    return {pattern, describe(deep_page_level), describe(slow_page_ms)};
}

DiagnosisSettings load_diagnosis_settings(const std::filesystem::path& ini, long long min_words) {
    using namespace diagnosis_setting;
    return DiagnosisSettings{
        .soft_404_pattern = read_setting(ini, soft_404_pattern),
        .deep_page_level = read_setting(ini, deep_page_level),
        .slow_page_ms = read_setting(ini, slow_page_ms),
        .min_words = min_words > 0 ? min_words : default_min_words,
    };
}

std::optional<SettingKey> bad_diagnosis_pattern(const DiagnosisSettings& settings) {
    Regex compiled;
    if (compiled.regex_create(settings.soft_404_pattern, {}))
        return std::nullopt;
    return diagnosis_setting::soft_404_pattern.name;
}

} // namespace sitecrawler
