#pragma once
// sitecrawler's keys of section "settings" of set.ini, declared once: the run's (read when a run
// starts) and the window's (the index query page of the result list, the hyperlink and the
// announcement page). Missing or malformed keys keep their defaults.
#include <filesystem>
#include <vector>

#include "common/platform/settings.h"

namespace sitecrawler {

namespace crawler_setting {
inline constexpr std::string_view section = "settings";

inline constexpr TextSetting search_results_page{{section, "search_results_page"},
                                                 "https://www.baidu.com"};
inline constexpr TextSetting redirecting_results_host{{section, "redirecting_results_host"},
                                                      "weibo.com"};
inline constexpr WaitSetting index_wait{{section, "index_wait_ms"}, {1000, 2000}};
inline constexpr WaitSetting piece_wait{{section, "piece_wait_ms"}, {500, 1500}};
inline constexpr WaitSetting link_retry_wait{{section, "link_retry_wait_ms"}, {1, 500}};
// Opened by the result list's "打开百度查收录" (+ "#wd=" + address).
inline constexpr TextSetting index_query_page{
    {section, "index_query_page"}, "https://www.baidu.com/s", true};
// The window's hyperlink; an empty address links the announcement page.
inline constexpr TextSetting homepage_text{{section, "homepage_text"}, "软件公告"};
inline constexpr TextSetting homepage_url{{section, "homepage_url"}, ""};
// The page the window shows: a file of the program folder or an http(s) address. Empty: the
// shipped page, a file of the program folder, else its copy among the resources (the reader
// works that out).
inline constexpr TextSetting announcement_url{{section, "announcement_url"}, ""};
inline constexpr std::string_view shipped_announcement = "announcement.html";
} // namespace crawler_setting

// The documented defaults of the keys above, for comparing with the README.
std::vector<SettingDescription> crawler_setting_descriptions();

struct RunSettings {
    Text search_results_page{crawler_setting::search_results_page.fallback};
    Text redirecting_results_host{crawler_setting::redirecting_results_host.fallback};
    WaitRange index_wait = crawler_setting::index_wait.fallback; // after every index query
    // after every sentence query of the originality check
    WaitRange piece_wait = crawler_setting::piece_wait.fallback;
    // between empty answers of a crawled page
    WaitRange link_retry_wait = crawler_setting::link_retry_wait.fallback;
};

RunSettings load_run_settings(const std::filesystem::path& ini);

} // namespace sitecrawler
