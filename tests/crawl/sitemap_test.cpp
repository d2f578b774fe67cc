#include <gtest/gtest.h>
#include <zlib.h>

#include "crawler/crawl/sitemap.h"
#include "crawler/crawl/sitemap_urls.h"

using namespace sitecrawler;

namespace {
// `text` as one gzip member, as a server or a ".gz" file sends it.
Bytes gzipped(const Bytes& text) {
    z_stream stream{};
    EXPECT_EQ(
        deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
        Z_OK);
    Bytes out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The entries as "loc" for a page and "sitemap loc" for another sitemap.
TextList described(const SitemapEntries& entries) {
    TextList list;
    for (const SitemapEntry& entry : entries.entries)
        list.push_back((entry.is_sitemap ? "sitemap " : "") + entry.location);
    return list;
}

const Bytes urlset = R"(<?xml version="1.0" encoding="UTF-8"?>
<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9"
        xmlns:image="http://www.google.com/schemas/sitemap-image/1.1">
  <url><loc>http://example.com/</loc><lastmod>2024-01-01</lastmod></url>
  <url>
    <loc>
      http://example.com/a?x=1&amp;y=2
    </loc>
    <image:image><image:loc>http://example.com/a.jpg</image:loc></image:image>
  </url>
  <!-- <url><loc>http://example.com/commented</loc></url> -->
  <url><loc><![CDATA[http://example.com/b?x=1&y=2]]></loc></url>
</urlset>
)";

TEST(Sitemap, GivesTheLocOfEveryUrl) {
    const SitemapEntries entries = parse_sitemap(urlset);
    EXPECT_EQ(described(entries), (TextList{"http://example.com/", "http://example.com/a?x=1&y=2",
                                            "http://example.com/b?x=1&y=2"}));
    EXPECT_FALSE(entries.cut_short);
}

TEST(Sitemap, FlagsTheEntriesOfAnIndex) {
    const SitemapEntries entries = parse_sitemap(R"(<?xml version="1.0"?>
<sitemapindex xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">
  <sitemap><loc>https://example.com/s1.xml</loc><lastmod>2024-01-01</lastmod></sitemap>
  <sitemap><loc>https://example.com/s2.xml.gz</loc></sitemap>
</sitemapindex>)");
    EXPECT_EQ(described(entries), (TextList{"sitemap https://example.com/s1.xml",
                                            "sitemap https://example.com/s2.xml.gz"}));
}

TEST(Sitemap, DecompressesAGzipBody) {
    EXPECT_EQ(described(parse_sitemap(gzipped(urlset))), described(parse_sitemap(urlset)));
    const SitemapEntries two_members =
        parse_sitemap(gzipped("<urlset><url><loc>http://e.com/1</loc></url>") +
                      gzipped("<url><loc>http://e.com/2</loc></url></urlset>"));
    EXPECT_EQ(described(two_members), (TextList{"http://e.com/1", "http://e.com/2"}));
    EXPECT_FALSE(two_members.cut_short);
}

TEST(Sitemap, ACutGzipBodyGivesWhatItHeld) {
    Bytes body;
    for (int i = 0; i < 2000; ++i)
        body += "<url><loc>http://e.com/" + std::to_string(i) + "</loc></url>";
    const Bytes whole = gzipped("<urlset>" + body + "</urlset>");
    const SitemapEntries entries = parse_sitemap(whole.substr(0, whole.size() / 2));
    EXPECT_TRUE(entries.cut_short);
    ASSERT_GT(entries.entries.size(), 10u);
    EXPECT_LT(entries.entries.size(), 2000u);
    EXPECT_EQ(entries.entries.back().location,
              "http://e.com/" + std::to_string(entries.entries.size() - 1));
}

struct LocCase {
    const char* loc;      // the text inside <loc>
    const char* location; // empty: no entry
};

class SitemapLoc : public testing::TestWithParam<LocCase> {};

TEST_P(SitemapLoc, IsDecodedTrimmedAndEscaped) {
    const SitemapEntries entries =
        parse_sitemap(Bytes("<urlset><url><loc>") + GetParam().loc + "</loc></url></urlset>");
    EXPECT_EQ(described(entries), *GetParam().location ? TextList{GetParam().location} : TextList{})
        << GetParam().loc;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SitemapLoc,
    testing::Values(LocCase{"http://e.com/a&amp;b&lt;&gt;&quot;&apos;", "http://e.com/a&b<>\"'"},
                    LocCase{"http://e.com/&#65;&#x42;&#X43;", "http://e.com/ABC"},
                    LocCase{"http://e.com/&#x4E2D;", "http://e.com/%E4%B8%AD"},
                    LocCase{"http://e.com/\xE4\xB8\xAD", "http://e.com/%E4%B8%AD"},
                    LocCase{"http://e.com/a b", "http://e.com/a%20b"},
                    LocCase{"http://e.com/&unknown;&#0;&#xD800;&;&",
                            "http://e.com/&unknown;&#0;&#xD800;&;&"},
                    LocCase{" \r\n\thttps://e.com/x\t ", "https://e.com/x"},
                    LocCase{"HTTP://E.COM/", "HTTP://E.COM/"},
                    LocCase{"<![CDATA[ http://e.com/&amp; ]]>", "http://e.com/&amp;"},
                    LocCase{"http://e.com/<![CDATA[a]]>b", "http://e.com/ab"},
                    LocCase{"/relative", ""}, LocCase{"javascript:alert(1)", ""}, LocCase{"", ""},
                    LocCase{"http://e.com/<b>x</b>", ""}));

struct BrokenCase {
    const char* name;
    Bytes body;
    TextList expected;
};

void PrintTo(const BrokenCase& c, std::ostream* out) {
    *out << c.name;
}

class SitemapBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(SitemapBroken, GivesWhatCouldBeRead) {
    EXPECT_EQ(described(parse_sitemap(GetParam().body)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SitemapBroken,
    testing::Values(
        BrokenCase{"empty", "", {}}, BrokenCase{"text", "not a sitemap at all", {}},
        BrokenCase{"html", "<html><body><a href=\"http://e.com/\">x</a></body></html>", {}},
        BrokenCase{"binary", Bytes("\x00\x01<\xff>\x00<loc>", 10), {}},
        BrokenCase{"gzip magic only", "\x1f\x8b", {}},
        BrokenCase{"gzip magic and garbage", "\x1f\x8bgarbage<url><loc>http://e.com/</loc>", {}},
        BrokenCase{"loc of another namespace",
                   "<urlset><url><image:loc>http://e.com/i.jpg</image:loc></url></urlset>",
                   {}},
        BrokenCase{"loc outside an entry", "<urlset><loc>http://e.com/</loc></urlset>", {}},
        BrokenCase{"cut inside a loc",
                   "<urlset><url><loc>http://e.com/1</loc></url><url><loc>http://e.co",
                   {"http://e.com/1"}},
        BrokenCase{"cut inside a tag",
                   "<urlset><url><loc>http://e.com/1</loc></url><ur",
                   {"http://e.com/1"}},
        BrokenCase{"cut inside CDATA",
                   "<url><loc>http://e.com/1</loc></url><url><loc><![CDATA[h",
                   {"http://e.com/1"}},
        BrokenCase{"cut inside a comment",
                   "<url><loc>http://e.com/1</loc></url><!-- <url>",
                   {"http://e.com/1"}},
        BrokenCase{"unclosed entries",
                   "<urlset><url><loc>http://e.com/1</loc><url><loc>http://e.com/2</loc>",
                   {"http://e.com/1", "http://e.com/2"}},
        BrokenCase{"stray closing tags",
                   "</loc></url></urlset><url></x><loc>http://e.com/1</loc></url>",
                   {"http://e.com/1"}},
        BrokenCase{"upper case and prefixes",
                   "<sm:URLSET><sm:Url><sm:LOC>http://e.com/1</sm:LOC></sm:Url></sm:URLSET>",
                   {"http://e.com/1"}},
        BrokenCase{
            "many brackets", Bytes(100000, '<') + "<url><loc>http://e.com/1</loc></url>", {}},
        BrokenCase{"many ampersands",
                   "<url><loc>http://e.com/" + Bytes(1000000, '&') + "</loc></url>" +
                       "<url><loc>http://e.com/2</loc></url>",
                   {"http://e.com/" + Bytes(1000000, '&'), "http://e.com/2"}}));

TEST(Sitemap, TracksNoDeeperThan64Elements) {
    Bytes deep;
    for (int i = 0; i < 100; ++i)
        deep += "<x>";
    EXPECT_EQ(described(parse_sitemap(deep + "<url><loc>http://e.com/1</loc></url>")), TextList{});
    EXPECT_EQ(described(parse_sitemap("<urlset>" + deep.substr(0, 3 * 50) +
                                      "<url><loc>http://e.com/1</loc></url>")),
              TextList{"http://e.com/1"});
}

TEST(Sitemap, StopsAt50000Locs) {
    Bytes body = "<urlset>";
    for (std::size_t i = 0; i < sitemap_entry_limit + 10; ++i)
        body += "<url><loc>http://e.com/" + std::to_string(i) + "</loc></url>";
    const SitemapEntries entries = parse_sitemap(body);
    EXPECT_EQ(entries.entries.size(), sitemap_entry_limit);
    EXPECT_EQ(entries.entries.back().location,
              "http://e.com/" + std::to_string(sitemap_entry_limit - 1));
    EXPECT_TRUE(entries.cut_short);
}

TEST(Sitemap, ReadsAtMost50MBOfBodyOrOfContent) {
    const Bytes first = "<urlset><url><loc>http://e.com/first</loc></url>";
    const Bytes beyond =
        Bytes(sitemap_size_limit, ' ') + "<url><loc>http://e.com/beyond</loc></url>";
    for (const Bytes& body : {first + beyond, gzipped(first + beyond)}) {
        const SitemapEntries entries = parse_sitemap(body);
        EXPECT_EQ(described(entries), TextList{"http://e.com/first"});
        EXPECT_TRUE(entries.cut_short);
    }
}

// The site's pages of a sitemap are those of the link rule: its host and its subdomains.
TEST(SitemapPageUrls, AreThoseOfTheSiteAndItsSubdomains) {
    const auto fetch = [](const Text& file) -> Bytes {
        if (file != "http://example.test/sitemap.xml")
            return {};
        return "<urlset><url><loc>http://example.test/a</loc></url>"
               "<url><loc>https://WWW.example.test/b</loc></url>"
               "<url><loc>http://example.test.other.test/c</loc></url>"
               "<url><loc>http://notexample.test/d</loc></url>"
               "<url><loc>http://other.test/example.test</loc></url></urlset>";
    };
    TextList urls;
    for (const SitemapPage& page :
         sitemap_page_urls("http://example.test/", {}, "example.test", fetch))
        urls.push_back(page.url);
    EXPECT_EQ(urls, (TextList{"http://example.test/a", "https://WWW.example.test/b"}));
}
} // namespace
