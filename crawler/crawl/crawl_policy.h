#pragma once
// What the crawl obeys beyond its site, worked out once per run from the settings: the scope of
// the links it stores, the site's robots.txt, the pause between its requests and its page cap.
// With the settings at their defaults it changes nothing.
#include <functional>
#include <optional>
#include <string_view>

#include "crawler/crawl/link_scope.h"
#include "crawler/crawl/robots_rules.h"
#include "crawler/crawl/run_settings.h"

namespace sitecrawler {

// The product token robots.txt groups are matched against.
inline constexpr std::string_view robots_user_agent = "sitecrawler";

class CrawlPolicy {
public:
    // Nothing when a pattern does not compile (`bad_key` names its key). With obey_robots_txt,
    // use_sitemaps or page_facts, `fetch_robots` gives the site's robots.txt body (empty: none,
    // everything allowed); it is asked once.
    static std::optional<CrawlPolicy> make(const CrawlLimits& limits,
                                           const std::function<Bytes()>& fetch_robots,
                                           std::string* bad_key);

    // The link as it is stored (dropped parameters taken out), or nothing when it is out of scope
    // or robots.txt disallows it.
    std::optional<Text> stored_link(const Text& link) const;
    // The links of a page as they are stored, those left out dropped; none when links are not
    // followed.
    TextList stored_links(const TextList& found) const;
    // From now no link is stored: a list run fetches its URLs and nothing else.
    void follow_no_links() { follows_links_ = false; }
    bool follows_links() const { return follows_links_; }
    // The pause before each page request but the first: the setting, at least robots.txt's
    // Crawl-delay.
    int delay_ms() const { return delay_ms_; }
    // robots.txt's Sitemap lines, when it was read.
    const TextList& robots_sitemaps() const { return robots_sitemaps_; }
    // Whether robots.txt, as read for the page facts, disallows `url` (obeyed or not).
    bool robots_disallows(const Text& url) const;
    // Whether `pages` fetched reach the cap.
    bool page_cap_reached(long long pages) const { return max_pages_ > 0 && pages >= max_pages_; }

private:
    LinkScope scope_{};
    std::optional<RobotsRules> robots_{};          // obeyed
    std::optional<RobotsRules> recorded_robots_{}; // read for the page facts
    TextList robots_sitemaps_{};
    int delay_ms_ = 0;
    int max_pages_ = 0;
    bool follows_links_ = true;
};

// The address of a site's robots.txt: the scheme, host and port of `page_url` + "/robots.txt".
Text robots_address(const Text& page_url);

} // namespace sitecrawler
