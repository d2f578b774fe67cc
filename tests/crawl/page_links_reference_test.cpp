// The links of a page against the way they were found before the hand-written href scan: the
// href pattern through the regular-expression wrapper, the resolution of every link by taking it
// apart, the host compared by copies. Both must give the same links, labels and order for any
// page, hostile ones included.
#include <gtest/gtest.h>

#include <random>
#include <unordered_set>

#include "common/net/link_resolve.h"
#include "common/net/uri.h"
#include "common/net/url_parts.h"
#include "common/text/charset.h"
#include "common/text/regex.h"
#include "crawler/crawl/host.h"
#include "crawler/crawl/link_address.h"
#include "crawler/crawl/links.h"

using namespace sitecrawler;

namespace {

// RFC 3986, section 5.2, as the resolver did it for every link.
Text remove_dot_segments(std::string_view input) {
    // Eats the input from the front and moves one segment at a time to the output; every branch
    // shortens the input, so the loop ends. "/./a/../b/." drops "/.", copies "/a", takes it back
    // at "/../", copies "/b", then turns the last "/." into "/", which gives "/b/".
    Text output;
    while (!input.empty()) {
        if (input.substr(0, 3) == "../") {
            input.remove_prefix(3);
        } else if (input.substr(0, 2) == "./") {
            input.remove_prefix(2);
        } else if (input.substr(0, 3) == "/./") {
            // Two of the three characters go, because the second slash also opens the next
            // segment.
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.substr(0, 4) == "/../" || input == "/..") {
            // The slash after ".." stays in the input for the same reason; a closing "/.." becomes
            // "/", so the result still ends in a slash.
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            std::size_t last = output.rfind('/');
            // Cuts the last segment together with its slash. With nothing left to cut the output
            // stays empty, so surplus ".." segments cannot climb above the root.
            output.resize(last == Text::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search starts at 1 so that a leading slash is copied with its segment instead of
            // giving an empty one. Without a further slash, next is npos and the whole rest is
            // taken.
            std::size_t next = input.find('/', 1);
            output.append(input.substr(0, next));
            input = next == std::string_view::npos ? std::string_view() : input.substr(next);
        }
    }
    return output;
}

Text compose(const UriParts& parts) {
    Text url = parts.scheme + ":";
    // Tests for presence, not for content: an authority that is there but empty still writes its
    // "//", and likewise an empty query keeps its "?".
    if (parts.authority)
        url += "//" + *parts.authority;
    url += parts.path;
    if (parts.query)
        url += "?" + *parts.query;
    return url;
}

std::optional<Text> reference_resolve(const Text& page_url, const Text& link) {
    // The page must itself be a web address, or no link on it resolves. Its scheme and authority
    // are put in lower case before anything is inherited from them, so a link without its own host
    // comes out with a lower-case one.
    UriParts base = split_uri(page_url);
    if (!is_web_scheme(base.scheme))
        return std::nullopt;
    base.scheme = to_lower_ascii(base.scheme);
    if (base.authority)
        base.authority = to_lower_ascii(*base.authority);
    UriParts reference = split_uri(trim_spaces(link));
    // A link with a scheme owes nothing to the page: only its dot segments are removed, and its
    // authority is not put in lower case here. Hosts are compared without regard to case later, in
    // reference_same_site.
    if (!reference.scheme.empty()) {
        if (!is_web_scheme(reference.scheme))
            return std::nullopt;
        reference.path = remove_dot_segments(reference.path);
        return compose(reference);
    }
    UriParts target;
    target.scheme = base.scheme;
    // "//example.test/q" takes just the scheme from the page. An authority that is present but
    // empty comes here too.
    if (reference.authority) {
        target.authority = std::move(reference.authority);
        target.path = remove_dot_segments(reference.path);
        target.query = std::move(reference.query);
    } else {
        target.authority = base.authority;
        if (reference.path.empty()) {
            target.path = base.path;
            target.query = reference.query ? reference.query : base.query;
        } else if (reference.path.front() == '/') {
            target.path = remove_dot_segments(reference.path);
            target.query = std::move(reference.query);
        } else {
            Text merged;
            if (base.authority && base.path.empty())
                merged = "/" + reference.path;
            else if (const std::size_t slash = base.path.rfind('/'); slash == Text::npos)
                merged = reference.path;
            else
                merged = base.path.substr(0, slash + 1) + reference.path;
            target.path = remove_dot_segments(merged);
            target.query = std::move(reference.query);
        }
    }
    return compose(target);
}

bool reference_same_site(const Text& link, const Text& site_host) {
    const std::optional<UrlParts> parts = split_url(link);
    if (!parts)
        return false;
    // Accepts the site's host and the names below it. For "example.test" (12 characters),
    // "sub.example.test" (16) has its dot at index 3 and passes, while "notexample.test" has a "t"
    // before the suffix and fails. The size comparison comes first, so the index cannot wrap below
    // zero. An empty site matches nothing.
    const Text host = to_lower_ascii(parts->host);
    const Text site = to_lower_ascii(host_without_port(site_host));
    return !site.empty() && (host == site || (host.size() > site.size() && host.ends_with(site) &&
                                              host[host.size() - site.size() - 1] == '.'));
}

// A URL as the crawl writes it, by taking it apart every time.
Text reference_normal_url(const Text& input) {
    const Text url = url_with_scheme(input);
    const std::optional<UrlParts> parts = split_url(url);
    if (!parts)
        return url;
    Text normal = parts->https ? "https://" : "http://";
    normal += to_lower_ascii(parts->host);
    if (parts->port != (parts->https ? 443 : 80))
        normal += ":" + std::to_string(parts->port);
    return normal + parts->path;
}

// The first byte from 0x80 up decides for the whole text: it counts as GBK only if the trip to
// UTF-8 and back returns the same bytes. Plain ASCII passes without a conversion.
bool is_gbk_text(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return utf8_to_gbk(gbk_to_utf8(text)) == text;
    return true;
}

bool is_storable(std::string_view text) {
    return text.find('\0') == std::string_view::npos && is_gbk_text(text);
}

Text storable_link(Text link) {
    if (is_storable(link))
        return link;
    std::size_t kept = 0;
    if (const std::size_t colon = link.find(':');
        colon != Text::npos && link.substr(colon + 1, 2) == "//")
        kept = std::min(link.find_first_of("/?", colon + 3), link.size());
    if (!is_storable(std::string_view(link).substr(0, kept)))
        kept = 0;
    // Judged once for the whole rest, not byte by byte. If the rest is GBK, its high bytes stay
    // and just the NULs are escaped; if not, every high byte is escaped, including those that
    // would form a valid character.
    const std::string_view rest = std::string_view(link).substr(kept);
    const bool text_kept = is_gbk_text(rest);
    Text encoded = link.substr(0, kept);
    for (char c : rest) {
        auto byte = static_cast<unsigned char>(c);
        if (byte != 0 && (byte < 0x80 || text_kept))
            encoded += c;
        else
            append_percent_escape(encoded, byte);
    }
    return encoded;
}

// The lines that hold "href", each ending in a line feed, as the pattern was given them.
Text lines_with_hrefs(const Text& body) {
    // The body's last line may lack a line feed and gets one here.
    Text lines;
    std::size_t at = body.find("href");
    while (at != Text::npos) {
        std::size_t begin = body.rfind('\n', at);
        begin = begin == Text::npos ? 0 : begin + 1;
        std::size_t end = body.find('\n', at);
        if (end == Text::npos)
            end = body.size();
        lines.append(body, begin, end - begin).push_back('\n');
        // Goes on from the end of the line, not from behind the match, so that a line with several
        // "href" is appended once and its links are not found twice.
        at = end == body.size() ? Text::npos : body.find("href", end);
    }
    return lines;
}

std::vector<PageLink> reference_page_links(const Text& body, const Text& page_url,
                                           const Text& site_host) {
    std::vector<PageLink> links;
    Regex hrefs;
    // The two quotes need not be the same, so "href  =  '/a\"" gives "/a". The match is
    // case-sensitive, hence "HREF" is not a link here. If the pattern cannot be set up, the page
    // has no links.
    if (!hrefs.regex_create("href *= *['\"](.*?)[\"']", lines_with_hrefs(body),
                            {.case_sensitive = true}))
        return links;
    std::unordered_map<std::string_view, LinkLabel> labels = link_labels(body);
    std::unordered_set<Text> seen;
    for (int i = 1; i <= hrefs.regex_match_count(); ++i) {
        const Text written = hrefs.regex_submatch(i, 1);
        // Both forms are needed: the decoded one becomes the address, while the labels are looked
        // up by the link as written in the page.
        const Text link = decoded_link(written);
        if (is_excluded_link(link))
            continue;
        std::optional<Text> absolute = reference_resolve(page_url, link);
        if (!absolute)
            continue;
        Text storable = storable_link(std::move(*absolute));
        // Duplicates are judged by the finished address. "/a?x=1&amp;y=2" and "/a?x=1&y=2" end up
        // the same, so the first one gives the position and the label and the second is dropped.
        if (!reference_same_site(storable, site_host) || !seen.insert(storable).second)
            continue;
        const auto label = labels.find(written);
        links.push_back({storable, label == labels.end() ? LinkLabel{} : label->second});
    }
    return links;
}

// Between them the pages have a file in a folder, a port with a query, no path at all and a path
// ending in a slash, so that each way of merging a relative link is met.
const TextList page_urls = {"http://example.test/dir/page.html",
                            "https://Example.TEST:8443/a/b?q=1", "http://example.test",
                            "HTTP://www.example.test/x/"};
const TextList site_hosts = {"example.test", "EXAMPLE.test:80", "", "[::1]:8080", "\xD6\xD0.test"};

// Runs all 20 pairs of page and site. A failed ASSERT_EQ leaves this function only, so the calling
// test still goes on to its next body.
void expect_same_links(const Text& body) {
    for (const Text& page_url : page_urls)
        for (const Text& site_host : site_hosts)
            ASSERT_EQ(page_links(body, page_url, site_host),
                      reference_page_links(body, page_url, site_host))
                << "page " << page_url << " site " << site_host << " body\n"
                << body;
}

TEST(PageLinksReference, HostilePagesGiveTheSameLinks) {
    const TextList bodies = {
        "",
        "href",
        "href=\"",
        "href=\"/a\"",
        "href  =  '/a\"",
        "href=\"/a\nb\" href='/c'",
        "hrefhref=\"/a\"href=\"/b\"",
        "href=\"\"href=''",
        "\xB0href=\"/in-a-character\" \xB0 href=\"/after\"",
        "\x81\x7Fhref=\"/invalid-trail\"\x80href=\"/euro\"\xFFhref=\"/ff\"",
        "\xD6\xD0href=\"/after-a-character\"\xD6href=\"/lone-lead\"",
        "\xE4\xB8\xADhref=\"/utf8\" \xE4\xB8href=\"/cut-utf8\"",
        "<a href=\"/a?x=1&amp;y=2\">A &amp; B</a><a href=\"/a?x=1&y=2\">again</a>",
        "<a href=\"http://Example.TEST/p\">1</a><a href=\"//example.test/q\">2</a>"
        "<a href=\"https://sub.example.test:99999/r\">3</a><a href='../../up'>4</a>",
        "<a href=\"/./a/../b/.\">1</a><a href=\"/a/..\">2</a><a href=\".\">3</a><a "
        "href=\"?only\">4</a>",
        "<a href=\" /spaced \">1</a><a href=\"\t\r/tabs\">2</a><a "
        "href=\"http:rootless/../x\">3</a>",
        "<a href=\"http://example.test:80@evil.test/\">1</a><a href=\"http://[::1]:8080/v6\">2</a>",
        "<a href=\"/\xD6\xD0\xCE\xC4.html\">gbk</a><a href=\"/\xE4\xB8\xAD.html\">utf8</a>"
        "<a href=\"/\x80\xFF.html\">bytes</a><a href=\"http://\xD6\xD0.test/x\">host</a>",
        Text("<a href=\"/nul\0byte\">n</a>", 24),
        "<a rel=nofollow href=\"/n\">no</a><a href=\"/n\">yes</a><link href=\"/l\"><a "
        "href=\"/l\">L</a>",
        "<a href=\"/p/1.html#c2\">1</a><a href=\"mailto:x@example.test\">m</a>"
        "<a href=\"javascript:void(0)\">j</a><a href=\"/s.css\">c</a>",
        "<a href=\"HTTPS://EXAMPLE.test/Upper\">u</a><a href=\"ftp://example.test/f\">f</a>",
    };
    for (const Text& body : bodies)
        expect_same_links(body);
}

TEST(PageLinksReference, RandomPagesGiveTheSameLinks) {
    // Whole links lie beside fragments such as "h" and "ref", which can join into an "href", and
    // beside lone lead bytes that may swallow or split the character after them.
    const TextList pieces = {
        "href",
        "href=\"",
        "href = '",
        "\"",
        "'",
        " ",
        "=",
        "\n",
        "\r\n",
        "<a ",
        "<A\t",
        ">",
        "</a>",
        " rel=nofollow",
        "&amp;",
        "&#x41;",
        "&",
        "/p/1.html",
        "/p/",
        "2.html",
        "http://",
        "https://",
        "HTTP://",
        "example.test",
        "Sub.Example.Test",
        ":8080",
        "//",
        "../",
        "./",
        "/.",
        "..",
        "#",
        "?q=1",
        "@",
        ".css",
        "mailto:",
        "javascript:",
        "\xD6\xD0",
        "\xB0",
        "\x81",
        "\x80",
        "\xFF",
        "\xE4\xB8\xAD",
        "\xE4",
        "h",
        "ref",
        "x",
        "[::1]",
        Text(1, '\0'),
        "\t",
        "%20",
    };
    // A fixed seed, so that a failing page comes up again on the next run.
    std::mt19937 random(20270101);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 60);
    // Drawn as int and cast afterwards, since the standard does not allow a character type for
    // this distribution.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int page = 0; page < 1500; ++page) {
        Text body;
        for (int n = length(random); n > 0; --n) {
            // Every seventh step counted from the end adds a random byte: a body of 60 steps has
            // eight of them, one of fewer than seven steps has none.
            if (n % 7 == 0)
                body += static_cast<char>(byte(random));
            else
                body += pieces[piece(random)];
        }
        expect_same_links(body);
        // The pieces read as one link, too: its resolution and its host.
        for (const Text& page_url : page_urls)
            ASSERT_EQ(LinkResolver(page_url).resolve(body), reference_resolve(page_url, body))
                << page_url << " " << body;
        // Puts the same random text in three places: as the whole address, right after the scheme
        // where the host is read, and behind a complete host.
        for (const Text& url : {body, "http://" + body, "https://example.test" + body})
            ASSERT_EQ(normal_url(url), reference_normal_url(url)) << url;
        // url_host must give no value exactly where split_url fails, not merely the same host
        // where both succeed.
        const std::optional<UrlParts> parts = split_url(body);
        ASSERT_EQ(url_host(body), parts ? std::optional<std::string_view>(parts->host)
                                        : std::optional<std::string_view>())
            << body;
    }
}

// The host of a URL as split_url gives it, without the copies, and the URL written as before.
TEST(UrlHost, IsTheHostOfSplitUrl) {
    const TextList urls = {
        "http://example.test/a",
        "HTTPS://Example.Test:8443?q",
        "http://example.test:0/",
        "http://example.test:x/",
        "http://[::1]:80/",
        "http://[::1/",
        "http:/example.test/",
        "http://",
        "http://@x/",
        "http://a b/",
        "http://x#y/z",
        "http://a#b#c/",
        "http://x/#",
        "ftp://example.test/",
        "httpx://a/",
        Text("http://a\0b/", 11),
        "http://a\r/",
        "http://a:65536/",
        "http://a:/",
        "https://\xD6\xD0.test/",
        "http://:80/",
        "h:ttp://x/",
        "http://a:080/",
        "https://a:443/",
        "http://a:443/",
        "HTTP://a/",
        "http://A/",
        "http://a:81#x/",
        "http://a/#",
        "http://a?q",
        "http://[::1]:8080/",
    };
    for (const Text& url : urls) {
        EXPECT_EQ(normal_url(url), reference_normal_url(url)) << url;
        const std::optional<UrlParts> parts = split_url(url);
        const std::optional<std::string_view> host = url_host(url);
        // Has to be an ASSERT: it ends the test before the comparison below could read an empty
        // optional.
        ASSERT_EQ(host.has_value(), parts.has_value()) << url;
        if (host) {
            EXPECT_EQ(*host, parts->host) << url;
        }
    }
}

} // namespace
