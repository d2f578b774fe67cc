#pragma once
// A site's robots.txt (RFC 9309) read for one crawler: the Allow and Disallow rules of the group
// that names it, its Crawl-delay and the file's Sitemap lines. The body is hostile: only its first
// 500 KiB are read (a line cut there is dropped), a UTF-8 byte-order mark is skipped, lines end
// in CR, LF or CRLF, "#" starts a comment, field names are matched in any case, empty lines and
// unknown fields are skipped, and lines before the first User-agent line belong to no group.
#include <optional>
#include <string_view>
#include <vector>

#include "common/text/text.h"

namespace sitecrawler {

inline constexpr std::size_t robots_body_limit = 500 * 1024;
inline constexpr int robots_crawl_delay_cap_ms = 60 * 1000;

struct RobotsRule {
    bool allow = false;
    // As compared: unreserved characters percent-decoded, other escapes in upper-case hex,
    // spaces, control and non-ASCII bytes percent-encoded; "*" and a final "$" keep their meaning.
    Text pattern;
};

struct RobotsRules {
    // The chosen group's rules, longest pattern first and Allow before Disallow of the same
    // length: the first that matches decides. Empty values (an empty Disallow) are left out.
    std::vector<RobotsRule> rules;
    // The chosen group's first valid Crawl-delay (seconds, decimals allowed), capped at 60 s.
    std::optional<int> crawl_delay_ms;
    // Every Sitemap line of the file that is an absolute http or https URL, without repeats.
    TextList sitemaps;
};

// The rules of `body` for the crawler whose product token is `user_agent_token` ("sitecrawler").
// A group's User-agent value (its product token: the leading letters, "-" and "_") matches when
// it is found in the token, any case; the group with the longest matching value is chosen, else
// the "*" group, else none (everything allowed). Several User-agent lines in a row share one
// group, and groups of the same chosen value are combined, as RFC 9309 says.
RobotsRules parse_robots(const Text& body, std::string_view user_agent_token);

// Whether `path_and_query` ("/a/b?c=d"; empty is "/") may be fetched: the matching rule with the
// longest pattern decides, Allow on a tie; no matching rule allows. A pattern matches from the
// path's start, "*" stands for any run of bytes and a final "$" anchors the end. "/robots.txt"
// itself is always allowed.
bool allowed(const RobotsRules& rules, const Text& path_and_query);

} // namespace sitecrawler
