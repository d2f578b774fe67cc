/*
 * Checks how links are taken out of a page's bytes. Most tests put a few addresses into a small
 * body with hrefs, pass it to links_of_page with a fixed page address and site host, and compare
 * the kept links in order of first appearance. The same-site rule, the decoding of references and
 * the link labels are also checked alone. The ExtractLinks tests swap the download for a counting
 * function, so the number of attempts shows without a server.
 */
#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "crawler/crawl/link_address.h"
#include "crawler/crawl/links.h"
#include "tests/support/fake_run_events.h"

using namespace sitecrawler;

namespace {
// The folder and the port both matter: "b.html" must land under /news/, and a relative link must
// keep port 8080.
const Text page = "http://127.0.0.1:8080/news/a.html";

// Each link is written as it stands between double quotes, so a raw double quote in a link would
// end the attribute early; cases that need one write &quot;.
Text hrefs(const TextList& links) {
    Text body = "<html><body>";
    for (const Text& link : links)
        body += "<a href=\"" + link + "\">x</a>\n";
    return body + "</body></html>";
}

TEST(LinkExclusions, AreTheFixedListInOrder) {
    // TextList compares element by element, so a changed order fails as well as a changed entry.
    EXPECT_EQ(link_exclusions(),
              (TextList{"javascript", "#", ".css", ".jpg", ".js", ".gif", ".png", ".ico", "@"}));
}

TEST(LinksOfPage, DropsExcludedLinksCaseSensitively) {
    // An exclusion counts anywhere in the link, not just at its end: "/index.jsp" falls to ".js",
    // "/s.css?v=2" to ".css" and "/a.html#top" to "#". "/PHOTO.JPG" and "/JavaScript.html" stay
    // because their case differs from the list's.
    TextList links = links_of_page(
        hrefs({"/index.jsp", "/a.html#top", "#top", "javascript:void(0)",
               "mailto:editor@example.com", "/s.css?v=2", "/p.jpg", "/app.js", "/g.gif", "/i.png",
               "/favicon.ico", "/ok.html", "/PHOTO.JPG", "/JavaScript.html"}),
        page, "127.0.0.1");
    EXPECT_EQ(links, (TextList{"http://127.0.0.1:8080/ok.html", "http://127.0.0.1:8080/PHOTO.JPG",
                               "http://127.0.0.1:8080/JavaScript.html"}));
}

TEST(LinksOfPage, ResolvesAgainstThePageAndKeepsItsPort) {
    // From /news/a.html, "../x.html" climbs out of the folder to /x.html, while "?p=2" keeps the
    // page's whole path and adds just the query.
    TextList links =
        links_of_page(hrefs({"b.html", "../x.html", "/root.html", "?p=2"}), page, "127.0.0.1");
    EXPECT_EQ(links, (TextList{"http://127.0.0.1:8080/news/b.html", "http://127.0.0.1:8080/x.html",
                               "http://127.0.0.1:8080/root.html",
                               "http://127.0.0.1:8080/news/a.html?p=2"}));
}

TEST(LinksOfPage, KeepsOnlyLinksWhoseOwnHostIsTheSiteHost) {
    // The site host in another host's name, path or query (share buttons carry the page address
    // there) makes no link same-site; the port and the case of the host do not matter.
    TextList links = links_of_page(
        hrefs({"http://127.0.0.2:8080/x", "https://other.test/y", "//127.0.0.4:8081/z",
               "http://other.test/?from=127.0.0.1", "http://other.test/127.0.0.1/",
               "http://127.0.0.1.other.test/", "http://other.test?u=http://127.0.0.1/",
               "https://127.0.0.1:8443/s", "http://127.0.0.1?q=1", "ftp://127.0.0.1/f"}),
        page, "127.0.0.1");
    // Two of the ten remain. The host may end directly at "?", and no slash is added there; the
    // ftp link has the right host but is dropped for its scheme.
    EXPECT_EQ(links, (TextList{"https://127.0.0.1:8443/s", "http://127.0.0.1?q=1"}));
    EXPECT_EQ(links_of_page(hrefs({"http://WWW.Example.TEST/a", "http://www.example.test.cn/b",
                                   "http://www.example.test/c", "/d"}),
                            "http://example.test/", "example.test"),
              (TextList{"http://WWW.Example.TEST/a", "http://www.example.test/c",
                        "http://example.test/d"}));
}

// Most sites live at "www." + the typed host: its subdomains are the site, lookalikes are not.
TEST(SameSite, IsTheHostOrASubdomainOfItWithoutCaseOrPort) {
    const struct {
        Text link;
        Text site_host;
        bool same;
    } cases[] = {
        {"http://example.com/a", "example.com", true},
        {"http://www.example.com/a", "example.com", true},
        {"https://WWW.Example.COM:8443/a", "example.com", true},
        {"http://a.b.example.com/", "EXAMPLE.com", true},
        {"http://www.example.com:81/", "example.com:8080", true},
        {"http://example.com.other.test/", "example.com", false},
        {"http://notexample.com/", "example.com", false},
        {"http://other.test/example.com", "example.com", false},
        {"http://other.test/?u=http://www.example.com/", "example.com", false},
        {"http://example.com/", "www.example.com", false},
        {"http://example.com/", "", false},
        {"ftp://www.example.com/", "example.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_same_site(c.link, c.site_host), c.same) << c.link << " " << c.site_host;
}

// A link's address is read as any attribute: its character references decoded first, so that
// "&amp;" asks for "&" and "&#38;" is no fragment; the text around them keeps its bytes.
TEST(LinksOfPage, DecodeCharacterReferencesAsInAnAttribute) {
    const struct {
        Text href;
        Text link; // empty: dropped
    } cases[] = {
        {"/q.html?a=1&amp;b=2", "http://127.0.0.1:8080/q.html?a=1&b=2"},
        {"/q.html?a=1&#38;b=2", "http://127.0.0.1:8080/q.html?a=1&b=2"},
        {"/q.html?a=1&#x26;b=2&AMP;c", "http://127.0.0.1:8080/q.html?a=1&b=2&c"},
        {"/q.html?t=&quot;x&quot;", "http://127.0.0.1:8080/q.html?t=\"x\""},
        {"/q.html?a=1&b=2&copy=3&notin", "http://127.0.0.1:8080/q.html?a=1&b=2&copy=3&notin"},
        {"/q.html?c=&copy;&not;", "http://127.0.0.1:8080/q.html?c=%C2%A9%C2%AC"},
        {"/q.html?c=&#20013;&#x4E2D;", "http://127.0.0.1:8080/q.html?c=%E4%B8%AD%E4%B8%AD"},
        {"&#x2F;&#x2f;127.0.0.1:9/x", "http://127.0.0.1:9/x"},
        {"/\xD6\xD0&amp;\xCE\xC4.html", "http://127.0.0.1:8080/\xD6\xD0&\xCE\xC4.html"},
        {"/a.html&#35;top", ""},
        {"&#106;avascript:void(0)", ""},
        {"/a.html?x&amp", "http://127.0.0.1:8080/a.html?x&"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(links_of_page(hrefs({c.href}), page, "127.0.0.1"),
                  c.link.empty() ? TextList{} : TextList{c.link})
            << c.href;
}

// Only the references change: the bytes of any page text, control bytes and quotes around them
// stay as they were, and a reference just before such a byte ends there.
TEST(DecodedLink, ChangesTheReferencesAndNoOtherByte) {
    // The fifth case holds a zero byte, so its lengths are given by hand: 16 bytes shrink to 10 as
    // "&lt;" and "&gt;" lose three each. "&copy" counts before the byte \xCE but not before "x".
    // Zero and a number past the last code point both become U+FFFD, percent-encoded as %EF%BF%BD.
    const struct {
        Text written;
        Text decoded;
    } cases[] = {
        {"/a?x=1&amp;y=2", "/a?x=1&y=2"},
        {"/a?x=1&y=2", "/a?x=1&y=2"},
        {"/\xE4\xB8\xAD&amp;\xE6\x96\x87", "/\xE4\xB8\xAD&\xE6\x96\x87"},
        {"/\xD6\xD0&copy\xCE\xC4&copyx", "/\xD6\xD0%C2%A9\xCE\xC4&copyx"},
        {Text("/\0&lt;\r\t\x7F\"&gt;\xFF&", 16), Text("/\0<\r\t\x7F\">\xFF&", 10)},
        {"/ a &amp; b", "/ a & b"},
        {"/&#0;&#x110000;", "/%EF%BF%BD%EF%BF%BD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decoded_link(c.written), c.decoded) << c.written;
}

TEST(LinksOfPage, TakesSingleQuotesSpacesAndRepeatsOnce) {
    // Spaces around "=" are accepted, but the upper case HREF is not found. The second "/a.html"
    // and the <link> to "/b.html" add nothing to the list.
    Text body = "<a href='/a.html'>a</a><a href = \"/b.html\">b</a><a HREF=\"/upper.html\">u</a>"
                "<a href=\"/a.html\">again</a><link href=\"/b.html\">";
    EXPECT_EQ(links_of_page(body, page, "127.0.0.1"),
              (TextList{"http://127.0.0.1:8080/a.html", "http://127.0.0.1:8080/b.html"}));
}

TEST(LinksOfPage, FindsHrefsOnAnyLineAndNotInsideDoubleByteCharacters) {
    // \xB0\x68 is one GBK character whose second byte is the letter h
    Text body = "<p>text\r\nmore</p>\n\xB0\x68ref=\"/no.html\"\n<a href=\"/one.html\"> <a "
                "href=\"/two.html\">\n\n<p>\xD6\xD0</p><a href=\"/three.html\">";
    // A plain byte search would see "href" across the GBK pair and report "/no.html"; stepping
    // over whole characters leaves just "ref=".
    EXPECT_EQ(links_of_page(body, page, "127.0.0.1"),
              (TextList{"http://127.0.0.1:8080/one.html", "http://127.0.0.1:8080/two.html",
                        "http://127.0.0.1:8080/three.html"}));
}

// Each link with the text of its first <a> tag (tags dropped, white space collapsed, references
// decoded, at most 100 characters, a UTF-8 page's in GBK) and whether its rel names nofollow.
TEST(PageLinks, CarryAnchorTextAndNofollow) {
    const Text long_anchor(150, 'x');
    const Text body = "<a href=\"/a.html\" class=x>Home <b>page</b>\n\t &amp; more</a>"
                      "<A rel='external NoFollow' href='/b.html'>\xE4\xB8\xAD\xE6\x96\x87</A>"
                      "<a href=\"/c.html\">" +
                      long_anchor +
                      "</a><link rel=nofollow href=\"/d.html\">"
                      "<a data-rel=nofollow href=\"/e.html\"><img src=x></a>"
                      "<a href=\"/a.html\" rel=nofollow>again</a>";
    const Text base = "http://127.0.0.1:8080/";
    // "/a.html" keeps nofollow false because its first <a> decides, not the later one. "/d.html"
    // comes from a <link>, so it has an empty label despite its rel, and data-rel on "/e.html"
    // does not pass for rel.
    EXPECT_EQ(page_links(body, page, "127.0.0.1"),
              (std::vector<PageLink>{{base + "a.html", {"Home page & more", false}},
                                     {base + "b.html", {"中文"_gbk, true}},
                                     {base + "c.html", {Text(100, 'x'), false}},
                                     {base + "d.html", {}},
                                     {base + "e.html", {}}}));
    // The labels are keyed by the href as written, not by the resolved address. These bytes are
    // not valid UTF-8 and stay the GBK they are.
    EXPECT_EQ(link_labels("<a href=\"/z\">\xD6\xD0\xCE\xC4</a>").at("/z").anchor, "中文"_gbk);
}

class ExtractLinks : public testing::Test {
protected:
    FakeRunEvents events;
    RunState state;
    RunContext run{.events = events, .state = state};
    int fetches = 0;

    void SetUp() override { run.settings.link_retry_wait = {0, 0}; }

    PageFetch answer_on(int attempt) {
        return [this, attempt](const Text& url) {
            ++fetches;
            EXPECT_EQ(url, "http://127.0.0.1/");
            return fetches == attempt ? hrefs({"/x.html"}) : Bytes();
        };
    }
};

TEST_F(ExtractLinks, TriesFiveTimesWhileTheAnswerIsEmpty) {
    EXPECT_TRUE(extract_links(run, "127.0.0.1/", answer_on(0)).empty());
    EXPECT_EQ(fetches, 5);
}

TEST_F(ExtractLinks, StopsAtTheFirstAnswer) {
    EXPECT_EQ(extract_links(run, "127.0.0.1/", answer_on(3)),
              (TextList{"http://127.0.0.1/x.html"}));
    // Calls one and two are empty and the third holds a link, so the fourth and fifth are not
    // made.
    EXPECT_EQ(fetches, 3);
}

TEST_F(ExtractLinks, UsesTheSiteHostOfTheRun) {
    run.site_host = "example.test";
    PageFetch fetch = [](const Text&) { return hrefs({"/x.html", "http://example.test/y"}); };
    // "/x.html" resolves to the page's own host and is still dropped, because a host set in the
    // run takes the place of the one in the address.
    EXPECT_EQ(extract_links(run, "http://127.0.0.1/", fetch), (TextList{"http://example.test/y"}));
}
} // namespace
