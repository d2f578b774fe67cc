#pragma once
// sitecrawler's keys of set.ini, declared once. Section "settings": the run's (read when a run
// starts) and the window's (the hyperlink and the announcement page); the search engine's keys are
// declared with its profile (engine_profile.h). Missing or malformed keys keep their defaults.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "common/platform/settings.h"
#include "crawler/crawl/diagnosis_settings.h"
#include "crawler/engine/engine_profile.h"

namespace sitecrawler {

namespace crawler_setting {
inline constexpr std::string_view section = "settings";

inline constexpr WaitSetting link_retry_wait{{section, "link_retry_wait_ms"}, {1, 500}};
// The crawl's politeness and scope; at their defaults the crawl is limited by nothing but its
// site.
inline constexpr CountSetting crawl_connections{{section, "crawl_connections"}, 1};
inline constexpr CountSetting crawl_delay{{section, "crawl_delay_ms"}, 0};
inline constexpr FlagSetting obey_robots_txt{{section, "obey_robots_txt"}, false};
inline constexpr CountSetting max_pages{{section, "max_pages"}, 0};
inline constexpr FlagSetting use_sitemaps{{section, "use_sitemaps"}, false};
inline constexpr CountSetting max_depth{{section, "max_depth"}, 0};
// The crawl's facts of every page fetched (page_facts.h), robots.txt read for them.
inline constexpr FlagSetting page_facts{{section, "page_facts"}, true};
inline constexpr TextSetting include_pattern{{section, "include_pattern"}, ""};
inline constexpr TextSetting exclude_pattern{{section, "exclude_pattern"}, ""};
inline constexpr TextSetting drop_query_parameters{{section, "drop_query_parameters"}, ""};
// The longest a run waits in all for pages answered 429 or 503 (busy_answer.h).
inline constexpr CountSetting max_busy_wait{{section, "max_busy_wait_s"}, 300};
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

// What limits the crawl beyond its site (crawl_policy.h applies it).
struct CrawlLimits {
    int connections = 1;          // requests in flight at once, 1 to max_requests_in_flight
    int delay_ms = 0;             // pause before each page request but the first
    bool obey_robots_txt = false; // robots.txt of the site read once and obeyed
    int max_pages = 0;            // pages fetched at most; 0: no limit
    bool use_sitemaps = false;    // the pages of the site's sitemaps pending from the start
    int max_depth = 0;            // links this many levels below the start page at most; 0: any
    bool page_facts = crawler_setting::page_facts.fallback; // each page's facts recorded
    Text include_pattern{};       // a link is stored when it matches (empty: any)
    Text exclude_pattern{};       // and does not match this (empty: none)
    Text drop_query_parameters{}; // "utm_*,ref": query parameters taken out first
    int max_busy_wait_s = crawler_setting::max_busy_wait.fallback; // for busy answers, in all
};

struct RunSettings {
    // between empty answers of a crawled page
    WaitRange link_retry_wait = crawler_setting::link_retry_wait.fallback;
    CrawlLimits crawl{};
    // Its soft_404_pattern is matched by the crawl (page_facts.h); its least words are the run's
    // option's (编辑框_文章字数至少), set when the crawl ends.
    DiagnosisSettings diagnosis{};
    EngineProfile engine = default_engine_profile();
    // A query whose address was answered earlier in the run takes that answer unsent. Off only
    // to measure what it saves.
    bool reuse_answers = true;
};

RunSettings load_run_settings(const std::filesystem::path& ini);

// The first pattern of the settings that does not compile: the crawl's include and exclude
// patterns, the phrases of a missing page when the page facts are recorded, and with
// `queries_engine` the engine's. A run does not start with one.
std::optional<SettingKey> bad_pattern(const RunSettings& settings, bool queries_engine);

} // namespace sitecrawler
