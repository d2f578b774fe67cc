#pragma once
// The search engine as set.ini describes it: where its queries go, how fast they may follow one
// another, how its pages read and how its verification page shows. Section "engine" holds the
// markup, which the engine changes now and then; the addresses and waits are keys of section
// "settings". Missing or malformed keys keep their defaults.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "common/platform/settings.h"
#include "crawler/engine/query_budget.h"

namespace sitecrawler {

namespace engine_setting {
inline constexpr std::string_view settings_section = "settings";

inline constexpr TextSetting search_results_page{{settings_section, "search_results_page"},
                                                 "https://www.baidu.com"};
inline constexpr TextSetting redirecting_results_host{
    {settings_section, "redirecting_results_host"}, "weibo.com"};
inline constexpr WaitSetting index_wait{{settings_section, "index_wait_ms"}, {1000, 2000}};
inline constexpr WaitSetting piece_wait{{settings_section, "piece_wait_ms"}, {500, 1500}};
// The first pause before a query that got the verification page is sent again without a user to
// solve it (headless); each later pause doubles, up to verification_retry_cap_ms.
inline constexpr CountSetting verification_retry{{settings_section, "verification_retry_ms"},
                                                 60000};
inline constexpr int verification_retry_cap_ms = 15 * 60 * 1000;
// "N/SECONDS" items, comma-separated: no window of SECONDS holds more than N queries, across
// runs (query_budget.h). Empty: no budget.
inline constexpr TextSetting query_budget{{settings_section, "query_budget"}, "", true};
// Opened by the result list's "打开百度查收录" (+ "#wd=" + address).
inline constexpr TextSetting index_query_page{
    {settings_section, "index_query_page"}, "https://www.baidu.com/s", true};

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
std::vector<SettingDescription> engine_setting_descriptions();

// One search engine as read from set.ini (GBK texts).
struct EngineProfile {
    // Where queries go ("/s?wd=" and the query follow), and the host whose results show the
    // engine's redirecting link instead of the page's address.
    Text search_results_page;
    Text redirecting_results_host;
    WaitRange index_wait; // after every index query
    WaitRange piece_wait; // after every sentence query of the originality check
    int verification_retry_ms = 0;
    // Nothing when the setting is malformed: such a run is refused (bad_engine_setting).
    std::optional<QueryBudget> query_budget = QueryBudget{};
    // How its pages read.
    Text result_block;
    Text redirect_result_block;
    Text results_marker;
    Text no_results_marker;
    Text highlight;
    // How its verification page shows.
    Text captcha_marker;
    Text verification_host;
};

EngineProfile default_engine_profile(); // the declared defaults
EngineProfile load_engine_profile(const std::filesystem::path& ini);

// The key of the first pattern of `profile` that does not compile, in the order of the
// declarations; nothing when all do.
std::optional<SettingKey> bad_engine_pattern(const EngineProfile& profile);
// The key of a setting of `profile` that is malformed and refuses the run; nothing when none is.
std::optional<SettingKey> bad_engine_setting(const EngineProfile& profile);

} // namespace sitecrawler
