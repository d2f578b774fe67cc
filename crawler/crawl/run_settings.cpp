#include "crawler/crawl/run_settings.h"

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
            describe(index_query_page),
            describe(homepage_text),
            describe(homepage_url),
            announcement};
}

RunSettings load_run_settings(const std::filesystem::path& ini) {
    using namespace crawler_setting;
    return RunSettings{
        .search_results_page = read_setting(ini, search_results_page),
        .redirecting_results_host = read_setting(ini, redirecting_results_host),
        .index_wait = read_setting(ini, index_wait),
        .piece_wait = read_setting(ini, piece_wait),
        .link_retry_wait = read_setting(ini, link_retry_wait),
    };
}

} // namespace sitecrawler
