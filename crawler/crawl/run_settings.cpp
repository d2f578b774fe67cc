/*
 * Reads the run's settings from the ini file, lists documented defaults, and checks patterns
 * before a run. Keys and fallbacks come from the declarations in the header, so reading and
 * describing share one source. The search engine's part is delegated to its own profile functions
 * in all three cases.
 */
#include "crawler/crawl/run_settings.h"

#include <algorithm>

#include "common/net/http.h"
#include "common/text/charset.h"
#include "common/text/regex.h"

namespace sitecrawler {

std::vector<SettingDescription> crawler_setting_descriptions() {
    using namespace crawler_setting;
    SettingDescription announcement = describe(announcement_url);
    // The declared fallback is empty, which stands for the shipped page; the description names
    // that page instead of showing an empty default.
    announcement.default_text = std::string(shipped_announcement);
    std::vector<SettingDescription> all = {describe(link_retry_wait),
                                           describe(crawl_connections),
                                           describe(crawl_delay),
                                           describe(obey_robots_txt),
                                           describe(max_pages),
                                           describe(use_sitemaps),
                                           describe(max_depth),
                                           describe(page_facts),
                                           describe(include_pattern),
                                           describe(exclude_pattern),
                                           describe(drop_query_parameters),
                                           describe(max_busy_wait),
                                           describe(homepage_text),
                                           describe(homepage_url),
                                           announcement};
    // The engine's descriptions follow the crawler's own; each is moved out of the temporary list,
    // which lives until the loop ends.
    for (SettingDescription& engine : engine_setting_descriptions())
        all.push_back(std::move(engine));
    return all;
}

RunSettings load_run_settings(const std::filesystem::path& ini) {
    using namespace crawler_setting;
    // Members not named here, such as diagnosis and reuse_answers, keep the defaults of
    // RunSettings. Designated initialisers must follow the declaration order of the struct.
    return RunSettings{
        .link_retry_wait = read_setting(ini, link_retry_wait),
        .crawl =
            CrawlLimits{
                .connections =
                    std::min(read_setting(ini, crawl_connections), max_requests_in_flight),
                .delay_ms = read_setting(ini, crawl_delay),
                .obey_robots_txt = read_setting(ini, obey_robots_txt),
                .max_pages = read_setting(ini, max_pages),
                .use_sitemaps = read_setting(ini, use_sitemaps),
                .max_depth = read_setting(ini, max_depth),
                .page_facts = read_setting(ini, page_facts),
                .soft_404_pattern = read_setting(ini, soft_404_pattern),
                .include_pattern = read_setting(ini, include_pattern),
                .exclude_pattern = read_setting(ini, exclude_pattern),
                .drop_query_parameters = read_setting(ini, drop_query_parameters),
                .max_busy_wait_s = read_setting(ini, max_busy_wait),
            },
        .engine = load_engine_profile(ini),
    };
}

} // namespace sitecrawler

namespace sitecrawler {

std::optional<SettingKey> bad_pattern(const RunSettings& settings, bool queries_engine) {
    using namespace crawler_setting;
    // Each pattern is paired with its setting, so that a failure can be reported by key. Include
    // is tested before exclude, and the first failure ends the check.
    for (const auto& [pattern, setting] :
         {std::pair{&settings.crawl.include_pattern, &include_pattern},
          std::pair{&settings.crawl.exclude_pattern, &exclude_pattern}}) {
        Regex compiled;
        // A blank pattern means no filter and is not compiled. The compiled expression is
        // discarded; just whether it compiles matters here.
        if (!trim_spaces(*pattern).empty() && !compiled.regex_create(trim_spaces(*pattern), {}))
            return setting->name;
    }
    // A run that sends no queries is not held back by a broken engine pattern.
    if (!queries_engine)
        return std::nullopt;
    return bad_engine_pattern(settings.engine);
}

} // namespace sitecrawler
