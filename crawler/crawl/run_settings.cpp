#include "crawler/crawl/run_settings.h"

#include <algorithm>

#include "common/net/http.h"
#include "common/text/charset.h"
#include "common/text/regex.h"

namespace sitecrawler {

std::vector<SettingDescription> crawler_setting_descriptions() {
    using namespace crawler_setting;
    SettingDescription announcement = describe(announcement_url);
    announcement.default_text = std::string(shipped_announcement);
    return {describe(search_results_page),
            describe(redirecting_results_host),
            describe(index_wait),
            describe(piece_wait),
            describe(link_retry_wait),
            describe(verification_retry),
            describe(crawl_connections),
            describe(crawl_delay),
            describe(obey_robots_txt),
            describe(max_pages),
            describe(use_sitemaps),
            describe(max_depth),
            describe(include_pattern),
            describe(exclude_pattern),
            describe(drop_query_parameters),
            describe(max_busy_wait),
            describe(engine_setting::result_block),
            describe(engine_setting::redirect_result_block),
            describe(engine_setting::results_marker),
            describe(engine_setting::no_results_marker),
            describe(engine_setting::captcha_marker),
            describe(engine_setting::verification_host),
            describe(engine_setting::highlight),
            describe(index_query_page),
            describe(homepage_text),
            describe(homepage_url),
            announcement};
}

EngineMarkup default_engine_markup() {
    using namespace engine_setting;
    return EngineMarkup{
        .result_block = utf8_to_gbk(result_block.fallback),
        .redirect_result_block = utf8_to_gbk(redirect_result_block.fallback),
        .results_marker = utf8_to_gbk(results_marker.fallback),
        .no_results_marker = utf8_to_gbk(no_results_marker.fallback),
        .captcha_marker = utf8_to_gbk(captcha_marker.fallback),
        .verification_host = utf8_to_gbk(verification_host.fallback),
        .highlight = utf8_to_gbk(highlight.fallback),
    };
}

std::optional<std::string_view> bad_engine_pattern(const EngineMarkup& markup) {
    using namespace engine_setting;
    const std::pair<const Text&, std::string_view> patterns[] = {
        {markup.result_block, result_block.name.key},
        {markup.redirect_result_block, redirect_result_block.name.key},
        {markup.highlight, highlight.name.key},
    };
    for (const auto& [pattern, key] : patterns) {
        Regex compiled;
        if (!compiled.regex_create(pattern, {}))
            return key;
    }
    return std::nullopt;
}

namespace {
EngineMarkup load_engine_markup(const std::filesystem::path& ini) {
    using namespace engine_setting;
    return EngineMarkup{
        .result_block = read_setting(ini, result_block),
        .redirect_result_block = read_setting(ini, redirect_result_block),
        .results_marker = read_setting(ini, results_marker),
        .no_results_marker = read_setting(ini, no_results_marker),
        .captcha_marker = read_setting(ini, captcha_marker),
        .verification_host = read_setting(ini, verification_host),
        .highlight = read_setting(ini, highlight),
    };
}
} // namespace

RunSettings load_run_settings(const std::filesystem::path& ini) {
    using namespace crawler_setting;
    return RunSettings{
        .search_results_page = read_setting(ini, search_results_page),
        .redirecting_results_host = read_setting(ini, redirecting_results_host),
        .index_wait = read_setting(ini, index_wait),
        .piece_wait = read_setting(ini, piece_wait),
        .link_retry_wait = read_setting(ini, link_retry_wait),
        .verification_retry_ms = read_setting(ini, verification_retry),
        .crawl =
            CrawlLimits{
                .connections =
                    std::min(read_setting(ini, crawl_connections), max_requests_in_flight),
                .delay_ms = read_setting(ini, crawl_delay),
                .obey_robots_txt = read_setting(ini, obey_robots_txt),
                .max_pages = read_setting(ini, max_pages),
                .use_sitemaps = read_setting(ini, use_sitemaps),
                .max_depth = read_setting(ini, max_depth),
                .include_pattern = read_setting(ini, include_pattern),
                .exclude_pattern = read_setting(ini, exclude_pattern),
                .drop_query_parameters = read_setting(ini, drop_query_parameters),
                .max_busy_wait_s = read_setting(ini, max_busy_wait),
            },
        .engine = load_engine_markup(ini),
    };
}

} // namespace sitecrawler

namespace sitecrawler {

std::optional<SettingKey> bad_pattern(const RunSettings& settings, bool queries_engine) {
    using namespace crawler_setting;
    for (const auto& [pattern, setting] :
         {std::pair{&settings.crawl.include_pattern, &include_pattern},
          std::pair{&settings.crawl.exclude_pattern, &exclude_pattern}}) {
        Regex compiled;
        if (!trim_spaces(*pattern).empty() && !compiled.regex_create(trim_spaces(*pattern), {}))
            return setting->name;
    }
    if (!queries_engine)
        return std::nullopt;
    if (const std::optional<std::string_view> key = bad_engine_pattern(settings.engine))
        return SettingKey{engine_setting::section, *key};
    return std::nullopt;
}

} // namespace sitecrawler
