/*
 * Checks the functions that take addresses apart and join them again. split_uri cuts any reference
 * into its parts as written, while split_url accepts only complete http or https addresses and
 * fills in port and path. resolve_location builds on a result of split_url to turn a Location
 * header into the next address. Refusal shows as an empty optional or, for a location, as empty
 * text.
 */
#include "common/net/url_parts.h"

#include <gtest/gtest.h>

#include "common/net/uri.h"

namespace {

struct SplitCase {
    const char* url;
    bool https;
    const char* host;
    int port;
    const char* path;
};

TEST(SplitUrl, HostPortAndPath) {
    const SplitCase cases[] = {
        {"http://example.com:8080/a/b?c=1", false, "example.com", 8080, "/a/b?c=1"},
        {"http://example.com/a", false, "example.com", 80, "/a"},
        {"https://example.com/a", true, "example.com", 443, "/a"},
        {"HTTPS://Example.com:8443/", true, "Example.com", 8443, "/"},
        {"http://example.com", false, "example.com", 80, "/"},
        {"http://example.com?q=1", false, "example.com", 80, "/?q=1"},
        {"http://example.com#top", false, "example.com", 80, "/#top"},
        {"http://example.com/p?q#f?g/h", false, "example.com", 80, "/p?q#f?g/h"},
        {"http://[::1]:81/x", false, "[::1]", 81, "/x"},
        {"http://127.0.0.1:9/\xD6\xD0 x", false, "127.0.0.1", 9, "/\xD6\xD0 x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto parts = split_url(c.url);
        // Stops the test on a refused URL, because the checks below dereference the result.
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->https, c.https);
        EXPECT_EQ(parts->host, c.host);
        EXPECT_EQ(parts->port, c.port);
        EXPECT_EQ(parts->path, c.path);
    }
}

TEST(SplitUri, TakesAReferenceApartAsWritten) {
    struct Case {
        const char* reference;
        const char* scheme;
        const char* authority; // nullptr: none
        const char* path;
        const char* query;    // nullptr: none
        const char* fragment; // nullptr: none
    };
    // A part that is absent differs from one that is empty: "../x?" has an empty query, "../x"
    // would have none. In the last row the first "#" ends the query, so the later "?" belongs to
    // the fragment "s?t".
    const Case cases[] = {
        {"HTTP://h.test:81/a/b?c=1#d", "HTTP", "h.test:81", "/a/b", "c=1", "d"},
        {"//h.test", "", "h.test", "", nullptr, nullptr},
        {"../x?", "", nullptr, "../x", "", nullptr},
        {"#only", "", nullptr, "", nullptr, "only"},
        {"mailto:a@b.test", "mailto", nullptr, "a@b.test", nullptr, nullptr},
        {"1a:b", "", nullptr, "1a:b", nullptr, nullptr}, // a scheme begins with a letter
        {"a b:c", "", nullptr, "a b:c", nullptr, nullptr},
        {"http://h.test?q/r#s?t", "http", "h.test", "", "q/r", "s?t"},
    };
    // The brackets keep an empty part, "[]", apart from a missing one, "none", and make both
    // readable in a failure message.
    const auto optional_text = [](const std::optional<Text>& text) {
        return text ? "[" + *text + "]" : std::string("none");
    };
    const auto expected = [](const char* text) {
        return text ? "[" + std::string(text) + "]" : std::string("none");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        const UriParts parts = split_uri(c.reference);
        EXPECT_EQ(parts.scheme, c.scheme);
        EXPECT_EQ(optional_text(parts.authority), expected(c.authority));
        EXPECT_EQ(parts.path, c.path);
        EXPECT_EQ(optional_text(parts.query), expected(c.query));
        EXPECT_EQ(optional_text(parts.fragment), expected(c.fragment));
    }
}

TEST(WebScheme, OnlyAtTheStartInAnyCase) {
    EXPECT_EQ(web_scheme_of("HTTPS://a"), WebScheme::https);
    EXPECT_EQ(web_scheme_of("Http://a"), WebScheme::http);
    EXPECT_EQ(web_scheme_of("a/?u=http://b"), WebScheme::none);
    // Both slashes are needed: with just one the text does not count as a web address.
    EXPECT_EQ(web_scheme_of("https:/a"), WebScheme::none);
    EXPECT_EQ(web_scheme_of(""), WebScheme::none);
}

TEST(SplitUrl, RefusesWhatIsNoWebUrl) {
    for (const char* url :
         {"", "example.com/a", "ftp://example.com/", "http://", "http://:80/", "http://a.com:/",
          "http://a.com:99999/", "http://a.com:8x/", "http://user@a.com/", "http://[::1/",
          "http://a.com/x\r\nX: 1", "http://a.com/x\ny"}) {
        EXPECT_FALSE(split_url(url)) << url;
    }
}

TEST(ResolveLocation, RelativeToCurrentSchemeHostAndPath) {
    const auto current = split_url("https://example.com:8443/dir/page?x=1");
    ASSERT_TRUE(current);
    // "next" replaces the last path segment and "?y=2" only the query, both keeping host and port
    // 8443. "//other.com/a" takes just the scheme, so the port is gone. Empty text means that
    // there is nothing to follow.
    const std::pair<const char*, const char*> cases[] = {
        {"http://other.com/a", "http://other.com/a"},
        {"HTTPS://other.com/a", "HTTPS://other.com/a"},
        {"//other.com/a", "https://other.com/a"},
        {"/root", "https://example.com:8443/root"},
        {"next", "https://example.com:8443/dir/next"},
        {"?y=2", "https://example.com:8443/dir/page?y=2"},
        {"ftp://example.com/file", ""},
        {"javascript:alert(1)", ""},
        {"", ""},
    };
    for (const auto& [location, expected] : cases) {
        EXPECT_EQ(resolve_location(*current, location), expected) << location;
    }
}

} // namespace
