/*
 * Checks how URLs are cut down to a host or a site, given a scheme and written in one normal form,
 * and how a list loses its duplicates. The tables are in UTF-8, and rows that may hold Chinese are
 * converted to GBK before the call, as the functions work on GBK text. The functions are tested
 * one by one and share no state.
 */
#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "crawler/crawl/host.h"

using namespace sitecrawler;

namespace {
// One row: the URL, the two options passed to host_of_url and the host expected from them.
struct HostCase {
    const char* url;
    bool root_domain;
    bool keep_port;
    const char* host; // UTF-8
};

class HostOfUrl : public testing::TestWithParam<HostCase> {};

// Both sides are compared in GBK, so the expected host is converted as well as the URL.
TEST_P(HostOfUrl, GivesTheHostPart) {
    const HostCase& c = GetParam();
    EXPECT_EQ(
        host_of_url(utf8_to_gbk(c.url), {.root_domain = c.root_domain, .keep_port = c.keep_port}),
        utf8_to_gbk(c.host))
        << c.url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostOfUrl,
    testing::Values(
        HostCase{"http://www.example.com/a/b.html", false, false, "www.example.com"},
        HostCase{"http://www.example.com/a/b.html", true, false, "example.com"},
        HostCase{"www.example.com", false, false, "www.example.com"},
        HostCase{"www.example.com/", false, false, "www.example.com"},
        HostCase{"example.com/news/", false, false, "example.com"},
        HostCase{"http://127.0.0.1:8080/x", false, false, "127.0.0.1"},
        HostCase{"http://127.0.0.1:8080/x", false, true, "127.0.0.1:8080"},
        HostCase{"www.a.com:81", true, true, "a.com:81"},
        HostCase{"www.a.com:81", true, false, "a.com"},
        HostCase{"https://secure.example.com:8443/p", false, false, "secure.example.com"},
        HostCase{"https://secure.example.com:8443/p", false, true, "secure.example.com:8443"},
        HostCase{"HTTPS://WWW.EXAMPLE.COM/A", false, false, "www.example.com"},
        HostCase{"HTTP://WWW.EXAMPLE.COM", false, false, "www.example.com"},
        HostCase{"localhost", true, false, "localhost"},
        HostCase{"http://中文.例子.com/页面", false, false, "中文.例子.com"},
        HostCase{"http://中文.例子.com/页面", true, false, "例子.com"},
        HostCase{"", false, false, ""}, HostCase{"http://", false, false, ""}));

TEST(UrlWithScheme, KeepsHttpAndHttpsAndGivesBareHostsHttp) {
    EXPECT_EQ(url_with_scheme("example.com"), "http://example.com");
    EXPECT_EQ(url_with_scheme("http://example.com/"), "http://example.com/");
    EXPECT_EQ(url_with_scheme("https://example.com/"), "https://example.com/");
    EXPECT_EQ(url_with_scheme("HTTPS://example.com/"), "HTTPS://example.com/");
    EXPECT_EQ(url_with_scheme("Http://example.com/"), "Http://example.com/");
    EXPECT_EQ(url_with_scheme("example.com/?u=http://x"), "http://example.com/?u=http://x");
}

TEST(NormalUrl, WritesEveryUrlOneWay) {
    const std::pair<const char*, const char*> cases[] = {
        {"example.com", "http://example.com/"},
        {"http://example.com", "http://example.com/"},
        {"http://example.com/", "http://example.com/"},
        {"HTTP://WWW.Example.COM", "http://www.example.com/"},
        {"Example.com:80", "http://example.com/"},
        {"http://example.com:80/a", "http://example.com/a"},
        {"https://example.com:443", "https://example.com/"},
        {"HTTPS://Example.com:8443/A/B.html", "https://example.com:8443/A/B.html"},
        {"https://example.com:80/", "https://example.com:80/"},
        {"127.0.0.1:8813", "http://127.0.0.1:8813/"},
        {"http://127.0.0.1:8813/", "http://127.0.0.1:8813/"},
        {"http://127.0.0.1:08813", "http://127.0.0.1:8813/"},
        {"example.com?q=A", "http://example.com/?q=A"},
        {"example.com/News/?Q=A#Top", "http://example.com/News/?Q=A#Top"},
        {"http://中文.Example.com/页面", "http://中文.example.com/页面"},
        {"http://[::1]:8080", "http://[::1]:8080/"},
        {"http://", "http://"},
        {"", "http://"},
        {"http://a.com:99999/", "http://a.com:99999/"}, // no port: left as written
        {"http://a.com:0/x", "http://a.com:0/x"},
        {"http://a.com:080/x", "http://a.com/x"},
        {"http://a.com:8O/x", "http://a.com:8O/x"},
        {"http://a.com#f/x", "http://a.com/#f/x"},
        {"http://a.com/x#f?y", "http://a.com/x#f?y"},
        {"http://user@a.com/x", "http://user@a.com/x"},
        {"http://a-b.c0m:8080/x?y#z", "http://a-b.c0m:8080/x?y#z"},
    };
    for (const auto& [input, normal] : cases)
        EXPECT_EQ(normal_url(utf8_to_gbk(input)), utf8_to_gbk(normal)) << input;
}

// The port is compared with the default of the URL's own scheme, so :80 disappears under http but
// stays under https. These rows are plain ASCII, which is the same in GBK, so they need no
// conversion.
TEST(SiteOfUrl, IsTheHostWithAPortOtherThanTheDefault) {
    const std::pair<const char*, const char*> cases[] = {
        {"Example.com", "example.com"},
        {"http://example.com:80/a", "example.com"},
        {"https://example.com:443/", "example.com"},
        {"127.0.0.1:8811", "127.0.0.1:8811"},
        {"http://127.0.0.1:8813/", "127.0.0.1:8813"},
        {"https://example.com:80/", "example.com:80"},
    };
    for (const auto& [url, site] : cases)
        EXPECT_EQ(site_of_url(url), site) << url;
}

// Texts are compared exactly, so B stays beside b. An empty text counts as an entry like the
// others and is kept once.
TEST(DedupeList, KeepsFirstOccurrencesInOrder) {
    TextList list = {"b", "a", "b", "c", "a", "B", "", "c", ""};
    dedupe_list(list);
    EXPECT_EQ(list, (TextList{"b", "a", "c", "B", ""}));
}

TEST(DedupeList, HandlesLongListsAndLongTexts) {
    TextList list;
    // i % 1000 gives 1000 different texts, 200 times each. The first occurrences are those of i
    // from 0 to 999, so the result has to run from 0 to 999.
    for (int i = 0; i < 200000; ++i)
        list.push_back("http://example.com/a/very/long/path/" + std::to_string(i % 1000));
    dedupe_list(list);
    // ASSERT stops the test on a wrong size, because front() and back() on an empty list are
    // undefined.
    ASSERT_EQ(list.size(), 1000u);
    EXPECT_EQ(list.front(), "http://example.com/a/very/long/path/0");
    EXPECT_EQ(list.back(), "http://example.com/a/very/long/path/999");
}
} // namespace
