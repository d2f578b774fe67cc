/*
 * Runs parse_robots on whole robots.txt bodies and checks what comes out for one agent. The first
 * table passes the parsed rules on to allowed() with a path and compares the verdict; the second
 * reads the crawl delay from the same parse. The single tests cover the size limit, the sitemap
 * list and oversized bodies. The cases share nothing but constants, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "crawler/crawl/robots_rules.h"

using namespace sitecrawler;

namespace {
// Written in lower case, yet the cases expect it to match "SiteCrawler" and "sitecrawler/2.1" in a
// body as well.
constexpr std::string_view token = "sitecrawler";

// Several rows share a name because they try one rule from both sides; the name and the path
// together tell them apart.
struct RobotsCase {
    const char* name;
    std::string body;
    const char* path;
    bool allowed;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to show the parameter;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const RobotsCase& c, std::ostream* out) {
    *out << c.name << " " << c.path;
}

class RobotsAllowed : public testing::TestWithParam<RobotsCase> {};

TEST_P(RobotsAllowed, DecidesByTheChosenGroup) {
    const RobotsCase& c = GetParam();
    EXPECT_EQ(allowed(parse_robots(c.body, token), c.path), c.allowed) << c.body;
}

// Built so that the limit falls inside the last rule. The agent line (14 bytes), the filler (limit
// - 40) and a line feed end 25 bytes before the limit, and the rule has 27, so "Disallow:
// /cut-rule-is-lo" would be left. That shortened rule would block "/cut-rule-is-long" by prefix;
// the table expects the path to be allowed, so a line cut by the limit must not count.
const std::string big_file_with_cut_rule =
    "User-agent: *\n" + std::string(robots_body_limit - 40, '#') + "\nDisallow: /cut-rule-is-long";

// Rules match by prefix and the longest match decides: for "/a/b/c", "Allow: /a/b" beats
// "Disallow: /a", and a tie allows. "*" stands for any run of characters and a closing "$" ties
// the rule to the end of the path, query included. Escapes are levelled before comparing, so "%7E"
// equals "~" and "%2f" equals "%2F", but "%2F" is never the same as "/". A group naming the agent
// replaces the "*" group entirely instead of adding to it.
INSTANTIATE_TEST_SUITE_P(
    Table, RobotsAllowed,
    testing::Values(
        RobotsCase{"empty", "", "/a", true},
        RobotsCase{"star", "User-agent: *\nDisallow: /private", "/private/x", false},
        RobotsCase{"star", "User-agent: *\nDisallow: /private", "/public", true},
        RobotsCase{"prefix", "User-agent: *\nDisallow: /private", "/privateer", false},
        RobotsCase{"empty disallow", "User-agent: *\nDisallow:\n", "/x", true},
        RobotsCase{"other agent only", "User-agent: otherbot\nDisallow: /", "/x", true},
        RobotsCase{"own group wins over star",
                   "User-agent: *\nDisallow: /\n\nUser-agent: SiteCrawler\nDisallow: /a", "/b",
                   true},
        RobotsCase{"own group wins over star",
                   "User-agent: *\nDisallow: /\n\nUser-agent: SiteCrawler\nDisallow: /a", "/a",
                   false},
        RobotsCase{"version ignored", "User-agent: sitecrawler/2.1\nDisallow: /", "/x", false},
        RobotsCase{"most specific agent",
                   "User-agent: site\nAllow: /\nUser-agent: sitecrawler\n"
                   "Disallow: /\n",
                   "/x", false},
        RobotsCase{"agents share a group",
                   "User-agent: otherbot\nUser-agent: sitecrawler\nDisallow: /shared", "/shared",
                   false},
        RobotsCase{"empty line between agents",
                   "User-agent: otherbot\n\nUser-agent: sitecrawler\n\nDisallow: /shared",
                   "/shared", false},
        RobotsCase{"agent after a rule starts a group",
                   "User-agent: sitecrawler\nDisallow: /a\nUser-agent: otherbot\nDisallow: /b",
                   "/b", true},
        RobotsCase{"groups of one agent combine",
                   "User-agent: sitecrawler\nDisallow: /a\nUser-agent: otherbot\nDisallow: /b\n"
                   "User-agent: sitecrawler\nDisallow: /c",
                   "/c", false},
        RobotsCase{"rule before any agent", "Disallow: /\nUser-agent: *\nAllow: /a", "/x", true},
        RobotsCase{"field names any case", "USER-AGENT: *\ndisALLOW: /x", "/x", false},
        RobotsCase{"CR lines", "User-agent: *\rDisallow: /x\r", "/x", false},
        RobotsCase{"CRLF lines", "User-agent: *\r\nDisallow: /x\r\n", "/x", false},
        RobotsCase{"comments", "# all\nUser-agent: * # every robot\nDisallow: /x # not x", "/x",
                   false},
        RobotsCase{"comment is no rule", "User-agent: *\n# Disallow: /x", "/x", true},
        RobotsCase{"byte-order mark", "\xEF\xBB\xBFUser-agent: *\nDisallow: /x", "/x", false},
        RobotsCase{"longest wins", "User-agent: *\nDisallow: /a\nAllow: /a/b", "/a/b/c", true},
        RobotsCase{"longest wins", "User-agent: *\nAllow: /a\nDisallow: /a/b", "/a/b/c", false},
        RobotsCase{"tie allows", "User-agent: *\nDisallow: /a\nAllow: /a", "/a", true},
        RobotsCase{"wildcard", "User-agent: *\nDisallow: /*.php", "/x/y.php?q=1", false},
        RobotsCase{"wildcard", "User-agent: *\nDisallow: /*.php", "/x/y.html", true},
        RobotsCase{"end anchor", "User-agent: *\nDisallow: /*.php$", "/y.php", false},
        RobotsCase{"end anchor", "User-agent: *\nDisallow: /*.php$", "/y.php?q=1", true},
        RobotsCase{"exact root", "User-agent: *\nDisallow: /\nAllow: /$", "/", true},
        RobotsCase{"exact root", "User-agent: *\nDisallow: /\nAllow: /$", "/a", false},
        RobotsCase{"query", "User-agent: *\nDisallow: /*?sort=", "/list?sort=asc", false},
        RobotsCase{"encoded unreserved", "User-agent: *\nDisallow: /%7Euser", "/~user/a", false},
        RobotsCase{"encoded unreserved", "User-agent: *\nDisallow: /~user", "/%7euser/a", false},
        RobotsCase{"hex case", "User-agent: *\nDisallow: /a%2fb", "/a%2Fb", false},
        RobotsCase{"reserved stays encoded", "User-agent: *\nDisallow: /a/b", "/a%2Fb", true},
        RobotsCase{"non-ASCII", "User-agent: *\nDisallow: /\xE4\xB8\xAD", "/%E4%B8%AD/x", false},
        RobotsCase{"robots.txt itself", "User-agent: *\nDisallow: /", "/robots.txt", true},
        RobotsCase{"robots.txt itself", "User-agent: *\nDisallow: /", "/robots.txt.bak", false},
        RobotsCase{"empty path is the root", "User-agent: *\nDisallow: /$", "", false},
        RobotsCase{"no colon", "User-agent *\nDisallow /", "/x", true},
        RobotsCase{"cut line beyond 500 KiB", big_file_with_cut_rule, "/cut-rule-is-long", true},
        RobotsCase{"cut line beyond 500 KiB", big_file_with_cut_rule, "/cut", true}));

TEST(RobotsRules, ReadsTheFirst500KiBOnly) {
    // Agent line, filler, line feed and rule come to 14 + (limit - 30) + 1 + 13 bytes, two short
    // of the limit, so the rule is read whole and blocks "/x".
    const std::string filler(robots_body_limit - 30, '#');
    EXPECT_FALSE(
        allowed(parse_robots("User-agent: *\n" + filler + "\nDisallow: /x\n", token), "/x"));
    // Twenty line feeds in place of one push the start of the rule to four bytes beyond the limit,
    // where it has no effect.
    const std::string breaks(20, '\n');
    EXPECT_TRUE(
        allowed(parse_robots("User-agent: *\n" + filler + breaks + "Disallow: /x\n", token), "/x"));
}

// An empty delay_ms means that the body gives no usable delay, which is not the same as a delay of
// 0.
struct DelayCase {
    const char* body;
    std::optional<int> delay_ms;
};

class RobotsCrawlDelay : public testing::TestWithParam<DelayCase> {};

TEST_P(RobotsCrawlDelay, IsTheChosenGroupsInMilliseconds) {
    EXPECT_EQ(parse_robots(GetParam().body, token).crawl_delay_ms, GetParam().delay_ms)
        << GetParam().body;
}

// Seconds become milliseconds, so 1.25 gives 1250, and larger values stop at 60000, even one too
// long for an integer type. A sign, a unit or a lone dot makes the value unusable, and a later
// valid line then still counts: "soon" followed by 4 gives 4000.
INSTANTIATE_TEST_SUITE_P(
    Table, RobotsCrawlDelay,
    testing::Values(DelayCase{"User-agent: *\nCrawl-delay: 2", 2000},
                    DelayCase{"User-agent: *\nCrawl-delay: 0.5", 500},
                    DelayCase{"User-agent: *\ncrawl-delay: 1.25 # slow", 1250},
                    DelayCase{"User-agent: *\nCrawl-delay: 3600", 60000},
                    DelayCase{"User-agent: *\nCrawl-delay: 99999999999999999999", 60000},
                    DelayCase{"User-agent: *\nCrawl-delay: 0", 0},
                    DelayCase{"User-agent: *\nCrawl-delay: -1", std::nullopt},
                    DelayCase{"User-agent: *\nCrawl-delay: 1s", std::nullopt},
                    DelayCase{"User-agent: *\nCrawl-delay: .", std::nullopt},
                    DelayCase{"User-agent: *\nCrawl-delay: soon\nCrawl-delay: 4", 4000},
                    DelayCase{"User-agent: *\nCrawl-delay:", std::nullopt},
                    DelayCase{"User-agent: otherbot\nCrawl-delay: 5", std::nullopt},
                    DelayCase{"User-agent: *\nCrawl-delay: 5\nUser-agent: sitecrawler\n"
                              "Crawl-delay: 1",
                              1000},
                    DelayCase{"Crawl-delay: 5\nUser-agent: *\nDisallow: /", std::nullopt}));

TEST(RobotsRules, GathersAbsoluteWebSitemapsFromAnywhere) {
    // Sitemap lines belong to no group, so those before and inside the group of another agent
    // count alike. The relative, ftp and empty ones are left out, and the repeated address is
    // listed once, at its first place.
    const RobotsRules rules = parse_robots("Sitemap: https://example.com/a.xml\n"
                                           "User-agent: otherbot\n"
                                           "sitemap: http://example.com/b.xml.gz # second\n"
                                           "Sitemap: /relative.xml\n"
                                           "Sitemap: ftp://example.com/c.xml\n"
                                           "Sitemap:\n"
                                           "Sitemap: https://example.com/a.xml\n"
                                           "Disallow: /\n",
                                           token);
    EXPECT_EQ(rules.sitemaps,
              (TextList{"https://example.com/a.xml", "http://example.com/b.xml.gz"}));
    // The Disallow line still belongs to "otherbot", as the sitemap lines in between do not end
    // its group.
    EXPECT_TRUE(rules.rules.empty());
}

TEST(RobotsRules, HostileBodiesEndWithoutARule) {
    // The last body is a valid rule of 200000 stars that needs an "a" at the end of the path. The
    // path has only "b" after its slash, so it must be allowed, and a matcher that tried every way
    // of sharing the path among the stars would not finish in reasonable time.
    const std::string bodies[] = {std::string(2 * robots_body_limit, '*'),
                                  std::string(100000, '\r'), std::string(100000, ':'),
                                  "User-agent: *\nDisallow: " + std::string(200000, '*') + "a$"};
    for (const std::string& body : bodies)
        EXPECT_TRUE(allowed(parse_robots(body, token), "/" + std::string(3000, 'b')));
}
} // namespace
