/*
 * Turns a robots.txt body into the rules for one crawler and answers whether a path may be
 * fetched. The body is trimmed and split into lines, the lines into fields, and the fields into
 * groups; parse_robots then picks the agent value that names the crawler best and merges the
 * groups that share it. Patterns and paths go through the same normalisation, so matching can
 * compare byte by byte. allowed relies on the order parse_robots leaves the rules in and stops at
 * the first match.
 */
#include "crawler/crawl/robots_rules.h"

#include <algorithm>

#include "common/net/url_parts.h"
#include "common/text/text.h"
#include "crawler/crawl/host.h"

namespace sitecrawler {

namespace {

struct Field {
    Text name; // lower case
    Text value;
};

struct Group {
    TextList agents; // product tokens as written, "*" for the any-agent line
    std::vector<RobotsRule> rules;
    std::optional<int> crawl_delay_ms;
};

// The part of `body` that is read: without a byte-order mark, at most robots_body_limit bytes
// and, when cut there, without the cut line (its rule would be another one).
std::string_view readable_part(std::string_view body) {
    // The mark has to go first: left in place it would become part of the first field name, and an
    // opening User-agent line would not be recognised.
    if (body.starts_with("\xEF\xBB\xBF"))
        body.remove_prefix(3);
    if (body.size() <= robots_body_limit)
        return body;
    body = body.substr(0, robots_body_limit);
    const std::size_t last_break = body.find_last_of("\r\n");
    // Without any line break in the kept bytes, the whole text is one cut line, so nothing is
    // read.
    return last_break == std::string_view::npos ? std::string_view{} : body.substr(0, last_break);
}

std::vector<std::string_view> lines_of(std::string_view body) {
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    while (begin < body.size()) {
        std::size_t end = body.find_first_of("\r\n", begin);
        if (end == std::string_view::npos)
            end = body.size();
        lines.push_back(body.substr(begin, end - begin));
        // CRLF is stepped over as one break. Two breaks in a row give an empty line, which
        // field_of then rejects for want of a colon. After a last line without a break, begin ends
        // one past the size and the loop stops.
        begin = end + (body.substr(end).starts_with("\r\n") ? 2 : 1);
    }
    return lines;
}

std::optional<Field> field_of(std::string_view line) {
    line = line.substr(0, line.find('#'));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    return Field{to_lower_ascii(trim_spaces(line.substr(0, colon))),
                 trim_spaces(line.substr(colon + 1))};
}

// "SiteCrawler/1.0" -> "SiteCrawler": the characters RFC 9309 allows in a product token.
Text product_token(std::string_view value) {
    if (value.starts_with('*'))
        return "*";
    // A value that starts with another character, such as a digit, gives an empty token, which
    // agent_rank counts as no match.
    const auto end = std::find_if(value.begin(), value.end(), [](char c) {
        return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_');
    });
    return Text(value.begin(), end);
}

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool is_unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// One spelling per character for the comparison: "%7E" and "~" are the same, "%2f" is "%2F".
Text comparable(std::string_view text) {
    Text out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A "%" without two hex digits after it, as in "100%" or "%zz", falls through to the last
        // branch and is kept as it stands.
        if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
            hex_value(text[i + 2]) >= 0) {
            const auto decoded =
                static_cast<unsigned char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            // Reserved characters stay escaped because decoding would change their meaning: "%2F"
            // must not become a path separator, nor "%2A" a wildcard. "%7E" is 7 * 16 + 14 = 126,
            // which is "~" and is decoded.
            if (is_unreserved(decoded))
                out += static_cast<char>(decoded);
            else
                append_percent_escape(out, decoded);
            i += 2;
        } else if (c <= 0x20 || c >= 0x7F) {
            append_percent_escape(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Seconds as "10", "0.5" or "1.25", in milliseconds capped at robots_crawl_delay_cap_ms.
std::optional<int> delay_ms(std::string_view value) {
    long long whole = 0, fraction_ms = 0;
    int fraction_digits = 0;
    bool digits = false, point = false;
    for (char c : value) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            // Capping at each digit keeps a very long number from overflowing; the cap is in
            // milliseconds but bounds seconds here, which is ample since the result is capped
            // again.
            if (!point)
                whole = std::min<long long>(whole * 10 + (c - '0'), robots_crawl_delay_cap_ms);
            else if (fraction_digits++ < 3)
                fraction_ms = fraction_ms * 10 + (c - '0');
        } else {
            // A sign, a unit or a second point makes the whole value invalid, not just its tail.
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    // Pads the fraction to three digits: "1.25" has 25 after two digits, becomes 250 and gives
    // 1250 ms. Digits after the third were dropped above.
    for (; fraction_digits < 3; ++fraction_digits)
        fraction_ms *= 10;
    return static_cast<int>(
        std::min<long long>(whole * 1000 + fraction_ms, robots_crawl_delay_cap_ms));
}

std::vector<Group> groups_of(std::string_view body, TextList& sitemaps) {
    std::vector<Group> groups;
    bool reading_agents = false; // the last group line was a User-agent line
    for (std::string_view line : lines_of(readable_part(body))) {
        const std::optional<Field> field = field_of(line);
        if (!field)
            continue;
        // Sitemap lines belong to no group, so they leave reading_agents alone: one between two
        // User-agent lines does not split their group.
        if (field->name == "sitemap") {
            if (split_url(field->value))
                sitemaps.push_back(field->value);
        } else if (field->name == "user-agent") {
            if (!reading_agents)
                groups.emplace_back();
            groups.back().agents.push_back(product_token(field->value));
            reading_agents = true;
        } else if (!groups.empty() && (field->name == "allow" || field->name == "disallow")) {
            // Set even for an empty value, so that a bare "Disallow:" still closes the agent list
            // and the next User-agent line opens a new group.
            reading_agents = false;
            if (!field->value.empty())
                groups.back().rules.push_back({field->name == "allow", comparable(field->value)});
        } else if (!groups.empty() && field->name == "crawl-delay") {
            reading_agents = false;
            // A malformed delay leaves the field unset, so a later valid one in the group can
            // still fill it.
            if (!groups.back().crawl_delay_ms)
                groups.back().crawl_delay_ms = delay_ms(field->value);
        }
    }
    dedupe_list(sitemaps);
    return groups;
}

// How well a group's agent names the crawler: not at all (-1), as "*" (0), or by the length of
// its product token found in the crawler's token.
long agent_rank(const Text& agent, std::string_view token) {
    if (agent == "*")
        return 0;
    if (agent.empty() || find_ignore_case(token, agent) == std::string_view::npos)
        return -1;
    return static_cast<long>(agent.size());
}

// The agent of `group` that names the crawler best, lower case; empty when none does.
Text best_agent(const Group& group, std::string_view token) {
    Text best;
    long best_rank = -1;
    for (const Text& agent : group.agents) {
        // The strict comparison keeps the earlier agent on equal rank and, starting from -1, takes
        // none that does not match.
        if (const long rank = agent_rank(agent, token); rank > best_rank) {
            best = to_lower_ascii(agent);
            best_rank = rank;
        }
    }
    return best;
}

// Whether `pattern` ("*" any run, "$" at its end the end) matches `subject` from its start.
bool rule_matches(std::string_view pattern, std::string_view subject) {
    const bool anchored = pattern.ends_with('$');
    if (anchored)
        pattern.remove_suffix(1);
    std::size_t p = 0, s = 0, star = std::string_view::npos, star_subject = 0;
    while (s < subject.size()) {
        // Without "$" a used-up pattern has matched a prefix, which is enough. With "$" the loop
        // goes on, and leftover subject must be absorbed by an earlier "*".
        if (!anchored && p == pattern.size())
            return true;
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_subject = s;
        } else if (p < pattern.size() && pattern[p] == subject[s]) {
            ++p;
            ++s;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            s = ++star_subject;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "/a*" matches "/a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

RobotsRules parse_robots(const Text& body, std::string_view user_agent_token) {
    RobotsRules result;
    const std::vector<Group> groups = groups_of(body, result.sitemaps);
    Text chosen;
    // An empty chosen ranks -1, so the first group that matches at all replaces it. For the token
    // "sitecrawler", "*" ranks 0, "site" 4 and "crawler" 7; on equal rank the earlier group stays.
    for (const Group& group : groups)
        if (Text agent = best_agent(group, user_agent_token);
            agent_rank(agent, user_agent_token) > agent_rank(chosen, user_agent_token))
            chosen = std::move(agent);
    // The sitemaps are already in the result here, since they apply whichever group is chosen.
    if (chosen.empty())
        return result;
    for (const Group& group : groups) {
        // Both sides are lower case, so groups that spell the agent differently in case are still
        // combined.
        if (best_agent(group, user_agent_token) != chosen)
            continue;
        result.rules.insert(result.rules.end(), group.rules.begin(), group.rules.end());
        if (!result.crawl_delay_ms)
            result.crawl_delay_ms = group.crawl_delay_ms;
    }
    std::stable_sort(result.rules.begin(), result.rules.end(),
                     [](const RobotsRule& a, const RobotsRule& b) {
                         if (a.pattern.size() != b.pattern.size())
                             return a.pattern.size() > b.pattern.size();
                         return a.allow && !b.allow;
                     });
    return result;
}

bool allowed(const RobotsRules& rules, const Text& path_and_query) {
    const Text subject = comparable(path_and_query.empty() ? "/" : path_and_query);
    // The query is left out of this comparison, so "/robots.txt?x=1" is allowed too.
    if (subject.substr(0, subject.find('?')) == "/robots.txt")
        return true;
    for (const RobotsRule& rule : rules.rules)
        if (rule_matches(rule.pattern, subject))
            return rule.allow;
    return true;
}

} // namespace sitecrawler
