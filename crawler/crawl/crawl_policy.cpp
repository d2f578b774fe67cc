/*
 * Turns a run's limits and the site's robots.txt into one policy, then judges links against it.
 * The link scope is made first, so a bad pattern ends make before robots.txt is fetched. The rules
 * may be held twice: one copy filters links in stored_link, the other only answers
 * robots_disallows, so the page facts can tell of a ban the crawl does not obey.
 */
#include "crawler/crawl/crawl_policy.h"

#include <algorithm>

#include "common/net/url_parts.h"

namespace sitecrawler {

std::optional<CrawlPolicy> CrawlPolicy::make(const CrawlLimits& limits,
                                             const std::function<Bytes()>& fetch_robots,
                                             std::string* bad_key) {
    std::optional<LinkScope> scope = make_link_scope(limits.include_pattern, limits.exclude_pattern,
                                                     limits.drop_query_parameters, bad_key);
    if (!scope)
        return std::nullopt;
    CrawlPolicy policy;
    policy.scope_ = std::move(*scope);
    // Negative settings become 0: no pause and, in page_cap_reached, no cap.
    policy.delay_ms_ = std::max(limits.delay_ms, 0);
    policy.max_pages_ = std::max(limits.max_pages, 0);
    if (!limits.obey_robots_txt && !limits.use_sitemaps && !limits.page_facts)
        return policy;
    RobotsRules robots = parse_robots(fetch_robots(), robots_user_agent);
    policy.robots_sitemaps_ = robots.sitemaps;
    // A copy, taken before robots may be moved from below.
    if (limits.page_facts)
        policy.recorded_robots_ = robots;
    if (limits.obey_robots_txt) {
        // A setting of 500 with a crawl delay of 2000 gives 2000.
        policy.delay_ms_ = std::max(policy.delay_ms_, robots.crawl_delay_ms.value_or(0));
        policy.robots_ = std::move(robots);
    }
    return policy;
}

std::optional<Text> CrawlPolicy::stored_link(const Text& link) const {
    // Parameters go first, so that scope and robots.txt judge the address as stored.
    Text stored = without_dropped_parameters(scope_, link);
    if (!in_scope(scope_, stored))
        return std::nullopt;
    if (robots_) {
        const std::optional<UrlParts> parts = split_url(stored);
        if (!parts || !allowed(*robots_, parts->path))
            return std::nullopt;
    }
    return stored;
}

bool CrawlPolicy::robots_disallows(const Text& url) const {
    if (!recorded_robots_)
        return false;
    const std::optional<UrlParts> parts = split_url(url);
    // An address that cannot be split counts as not disallowed, whereas stored_link drops it when
    // robots.txt is obeyed.
    return parts && !allowed(*recorded_robots_, parts->path);
}

TextList CrawlPolicy::stored_links(const TextList& found) const {
    TextList links;
    if (!follows_links_)
        return links;
    links.reserve(found.size());
    for (const Text& link : found)
        if (std::optional<Text> stored = stored_link(link))
            links.push_back(std::move(*stored));
    return links;
}

Text robots_address(const Text& page_url) {
    return site_file_url(page_url, "/robots.txt");
}

} // namespace sitecrawler
