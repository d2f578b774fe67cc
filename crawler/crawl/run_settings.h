#pragma once
// sitecrawler's keys of set.ini, declared once. Section "settings": the run's (read when a run
// starts) and the window's (the index query page of the result list, the hyperlink and the
// announcement page). Section "engine": the search engine's markup, which the engine changes now
// and then. Missing or malformed keys keep their defaults.
#include <filesystem>
#include <optional>
#include <string_view>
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
// The first pause before a query that got the verification page is sent again without a user to
// solve it (headless); each later pause doubles, up to verification_retry_cap_ms.
inline constexpr CountSetting verification_retry{{section, "verification_retry_ms"}, 60000};
inline constexpr int verification_retry_cap_ms = 15 * 60 * 1000;
// The crawl's politeness and scope; at their defaults the crawl is limited by nothing but its
// site.
inline constexpr CountSetting crawl_connections{{section, "crawl_connections"}, 1};
inline constexpr CountSetting crawl_delay{{section, "crawl_delay_ms"}, 0};
inline constexpr FlagSetting obey_robots_txt{{section, "obey_robots_txt"}, false};
inline constexpr CountSetting max_pages{{section, "max_pages"}, 0};
inline constexpr FlagSetting use_sitemaps{{section, "use_sitemaps"}, false};
inline constexpr CountSetting max_depth{{section, "max_depth"}, 0};
inline constexpr TextSetting include_pattern{{section, "include_pattern"}, ""};
inline constexpr TextSetting exclude_pattern{{section, "exclude_pattern"}, ""};
inline constexpr TextSetting drop_query_parameters{{section, "drop_query_parameters"}, ""};
// The longest a run waits in all for pages answered 429 or 503 (busy_answer.h).
inline constexpr CountSetting max_busy_wait{{section, "max_busy_wait_s"}, 300};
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

namespace engine_setting {
inline constexpr std::string_view section = "engine";
// A result block: the URL it shows (sub-match 1) and its snapshot date (sub-match 2).
inline constexpr TextSetting result_block{
    {section, "result_block"},
    R"(<div class="f13"><span class="g"><b>(.*?)&nbsp;(.*?)&nbsp;</span>)"};
// A result block of the redirecting host: its snapshot date (sub-match 1) and the engine's
// redirecting link (sub-match 2).
inline constexpr TextSetting redirect_result_block{
    {section, "redirect_result_block"},
    R"re(<div class="f13"><span class="g">.*?&nbsp;(.*?)&nbsp;</span><div class="c-tools" id=".*?" data-tools='\{"title":".*?","url":"(.*)"\}')re"};
// What every results page of a sentence query holds.
inline constexpr TextSetting results_marker{{section, "results_marker"}, "找到相关结果"};
// What the page holds that answers a query found nowhere ("很抱歉，没有找到与“…”相关的网页"): an
// answer without results, so without a highlight.
inline constexpr TextSetting no_results_marker{{section, "no_results_marker"}, "没有找到与"};
// What the verification page holds.
inline constexpr TextSetting captcha_marker{{section, "captcha_marker"},
                                            "<br>请输入以下验证码，即可恢复使用。</div>"};
// Where the engine redirects a query it takes for a robot's.
inline constexpr TextSetting verification_host{
    {section, "verification_host"}, "wappass.baidu.com", true};
// A highlighted match of a sentence query (sub-match 1).
inline constexpr TextSetting highlight{{section, "highlight"}, "<em>(.*?)</em>"};
} // namespace engine_setting

// The documented defaults of the keys above, for comparing with the README.
std::vector<SettingDescription> crawler_setting_descriptions();

// What limits the crawl beyond its site (crawl_policy.h applies it).
struct CrawlLimits {
    int connections = 1;          // requests in flight at once, 1 to max_requests_in_flight
    int delay_ms = 0;             // pause before each page request but the first
    bool obey_robots_txt = false; // robots.txt of the site read once and obeyed
    int max_pages = 0;            // pages fetched at most; 0: no limit
    bool use_sitemaps = false;    // the pages of the site's sitemaps pending from the start
    int max_depth = 0;            // links this many levels below the start page at most; 0: any
    Text include_pattern{};       // a link is stored when it matches (empty: any)
    Text exclude_pattern{};       // and does not match this (empty: none)
    Text drop_query_parameters{}; // "utm_*,ref": query parameters taken out first
    int max_busy_wait_s = crawler_setting::max_busy_wait.fallback; // for busy answers, in all
};

// The engine's markup as read from section "engine" (GBK texts).
struct EngineMarkup {
    Text result_block;
    Text redirect_result_block;
    Text results_marker;
    Text no_results_marker;
    Text captcha_marker;
    Text verification_host;
    Text highlight;
};
EngineMarkup default_engine_markup(); // the declared defaults
// The key of the first pattern of `markup` that does not compile, in the order of the
// declarations; nothing when all do.
std::optional<std::string_view> bad_engine_pattern(const EngineMarkup& markup);

struct RunSettings {
    Text search_results_page{crawler_setting::search_results_page.fallback};
    Text redirecting_results_host{crawler_setting::redirecting_results_host.fallback};
    WaitRange index_wait = crawler_setting::index_wait.fallback; // after every index query
    // after every sentence query of the originality check
    WaitRange piece_wait = crawler_setting::piece_wait.fallback;
    // between empty answers of a crawled page
    WaitRange link_retry_wait = crawler_setting::link_retry_wait.fallback;
    int verification_retry_ms = crawler_setting::verification_retry.fallback;
    CrawlLimits crawl{};
    EngineMarkup engine = default_engine_markup();
    // A query whose address was answered earlier in the run takes that answer unsent. Off only
    // to measure what it saves.
    bool reuse_answers = true;
};

RunSettings load_run_settings(const std::filesystem::path& ini);

// The first pattern of the settings that does not compile: the crawl's include and exclude
// patterns, and with `queries_engine` the engine's. A run does not start with one.
std::optional<SettingKey> bad_pattern(const RunSettings& settings, bool queries_engine);

} // namespace sitecrawler
