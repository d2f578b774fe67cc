#include "crawler/engine/engine_profile.h"

#include "common/text/charset.h"
#include "common/text/regex.h"

namespace sitecrawler {

std::vector<SettingDescription> engine_setting_descriptions() {
    using namespace engine_setting;
    return {describe(search_results_page),
            describe(redirecting_results_host),
            describe(index_wait),
            describe(piece_wait),
            describe(verification_retry),
            describe(query_budget),
            describe(index_query_page),
            describe(result_block),
            describe(redirect_result_block),
            describe(results_marker),
            describe(no_results_marker),
            describe(captcha_marker),
            describe(verification_host),
            describe(highlight)};
}

EngineProfile default_engine_profile() {
    using namespace engine_setting;
    return EngineProfile{
        .search_results_page = Text(search_results_page.fallback),
        .redirecting_results_host = Text(redirecting_results_host.fallback),
        .index_wait = index_wait.fallback,
        .piece_wait = piece_wait.fallback,
        .verification_retry_ms = verification_retry.fallback,
        .result_block = utf8_to_gbk(result_block.fallback),
        .redirect_result_block = utf8_to_gbk(redirect_result_block.fallback),
        .results_marker = utf8_to_gbk(results_marker.fallback),
        .no_results_marker = utf8_to_gbk(no_results_marker.fallback),
        .highlight = utf8_to_gbk(highlight.fallback),
        .captcha_marker = utf8_to_gbk(captcha_marker.fallback),
        .verification_host = utf8_to_gbk(verification_host.fallback),
    };
}

EngineProfile load_engine_profile(const std::filesystem::path& ini) {
    using namespace engine_setting;
    return EngineProfile{
        .search_results_page = read_setting(ini, search_results_page),
        .redirecting_results_host = read_setting(ini, redirecting_results_host),
        .index_wait = read_setting(ini, index_wait),
        .piece_wait = read_setting(ini, piece_wait),
        .verification_retry_ms = read_setting(ini, verification_retry),
        .query_budget = parse_query_budget(read_setting(ini, query_budget)),
        .result_block = read_setting(ini, result_block),
        .redirect_result_block = read_setting(ini, redirect_result_block),
        .results_marker = read_setting(ini, results_marker),
        .no_results_marker = read_setting(ini, no_results_marker),
        .highlight = read_setting(ini, highlight),
        .captcha_marker = read_setting(ini, captcha_marker),
        .verification_host = read_setting(ini, verification_host),
    };
}

std::optional<SettingKey> bad_engine_pattern(const EngineProfile& profile) {
    using namespace engine_setting;
    const std::pair<const Text&, const TextSetting&> patterns[] = {
        {profile.result_block, result_block},
        {profile.redirect_result_block, redirect_result_block},
        {profile.highlight, highlight},
    };
    for (const auto& [pattern, setting] : patterns) {
        Regex compiled;
        if (!compiled.regex_create(pattern, {}))
            return setting.name;
    }
    return std::nullopt;
}

std::optional<SettingKey> bad_engine_setting(const EngineProfile& profile) {
    if (!profile.query_budget)
        return engine_setting::query_budget.name;
    return std::nullopt;
}

} // namespace sitecrawler
