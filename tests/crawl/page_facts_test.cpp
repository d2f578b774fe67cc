// The facts a fetched page's answer holds: canonical, robots directives of meta and header, title,
// description, <h1> count and the fingerprint of its text.
#include <gtest/gtest.h>

#include <bit>

#include "common/text/charset.h"
#include "crawler/crawl/page_facts.h"
#include "crawler/crawl/run_settings.h"

using namespace sitecrawler;

namespace {
const Text page_url = "http://127.0.0.1:8080/news/a.html";

// A plain 200 answer without redirects, with no Content-Type unless the test passes its own
// headers. Tests change the returned page's fields to get other answers.
FetchedPage answer(const Text& body, const Text& headers = "HTTP/1.1 200 OK\r\n") {
    FetchedPage page;
    page.url = page_url;
    page.final_url = page_url;
    page.status = 200;
    page.answered = true;
    page.headers = headers;
    page.body = body;
    return page;
}

// The four flags are kept apart by source, so a directive credited to the wrong one fails its
// case.
struct Case {
    const char* name;
    Text body;
    Text headers;
    Text canonical;
    bool noindex_meta, nofollow_meta, noindex_header, nofollow_header;
};

TEST(PageFacts, CanonicalAndRobotsDirectivesFromMetaAndHeader) {
    const Text ok = "HTTP/1.1 200 OK\r\n";
    // Each header case adds its lines to the status line in ok. A crawler's name before a
    // directive limits it to that crawler: "baiduspider: noindex" counts and "otherbot: noindex"
    // does not. Two X-Robots-Tag lines add up, so nofollow on one and noindex on the other set
    // both flags. A meta tag inside an HTML comment is not read.
    const Case cases[] = {
        {"none of them", "<p>text</p>", ok, "", false, false, false, false},
        {"canonical resolved against the page",
         R"(<link rel="canonical" href="b.html?x=1&amp;y=2">)", ok,
         "http://127.0.0.1:8080/news/b.html?x=1&y=2", false, false, false, false},
        {"canonical among other rel words, unquoted, any case",
         "<LINK REL='Canonical alternate' HREF=/c.html>", ok, "http://127.0.0.1:8080/c.html", false,
         false, false, false},
        {"the first canonical counts",
         R"(<link rel="canonical" href="/one"><link rel="canonical" href="/two">)", ok,
         "http://127.0.0.1:8080/one", false, false, false, false},
        {"meta robots noindex", R"(<meta name="robots" content="noindex">)", ok, "", true, false,
         false, false},
        {"meta robots mixed case", R"(<META NAME="Robots" CONTENT="NoIndex, NoFollow">)", ok, "",
         true, true, false, false},
        {"meta baiduspider none", R"(<meta name="baiduspider" content="none">)", ok, "", true, true,
         false, false},
        {"another crawler's meta", R"(<meta name="otherbot" content="noindex">)", ok, "", false,
         false, false, false},
        {"a commented meta", R"(<!-- <meta name="robots" content="noindex"> -->)", ok, "", false,
         false, false, false},
        {"header noindex", "<p>x</p>", ok + "X-Robots-Tag: noindex\r\n", "", false, false, true,
         false},
        {"header none, any case", "<p>x</p>", ok + "x-robots-tag: NONE\r\n", "", false, false, true,
         true},
        {"header lines together", "<p>x</p>",
         ok + "X-Robots-Tag: nofollow\r\nX-Robots-Tag: baiduspider: noindex\r\n", "", false, false,
         true, true},
        {"header for another crawler", "<p>x</p>", ok + "X-Robots-Tag: otherbot: noindex\r\n", "",
         false, false, false, false},
        {"meta and header", R"(<meta name="robots" content="noindex">)",
         ok + "X-Robots-Tag: noindex\r\n", "", true, false, true, false},
    };
    for (const Case& c : cases) {
        const PageFacts facts = read_page_facts(answer(c.body, c.headers));
        EXPECT_EQ(facts.canonical, c.canonical) << c.name;
        EXPECT_EQ(facts.noindex_meta, c.noindex_meta) << c.name;
        EXPECT_EQ(facts.nofollow_meta, c.nofollow_meta) << c.name;
        EXPECT_EQ(facts.noindex_header, c.noindex_header) << c.name;
        EXPECT_EQ(facts.nofollow_header, c.nofollow_header) << c.name;
    }
}

TEST(PageFacts, TitleDescriptionHeadingsAndAnswer) {
    // The script writes a heading and a title as text; neither may count, which leaves two <h1> of
    // different case and one script. The <h2> is no <h1>.
    const Text body = "<html><head><title> Shop 首页 - Best </title>"
                      "<meta name=\"description\" content=\"好的 shop\">"
                      "<script>document.write('<h1>no</h1><title>no</title>')</script></head>"
                      "<body><h1>一</h1><H1 class=x>二</H1><h2>x</h2></body></html>";
    FetchedPage page =
        answer(body, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n");
    page.first_byte_ms = 12;
    page.total_ms = 30;
    const PageFacts facts = read_page_facts(page);
    // The spaces at both ends of the title are dropped, those inside stay.
    EXPECT_EQ(facts.title, "Shop 首页 - Best"_gbk); // UTF-8 page, kept as GBK
    EXPECT_EQ(facts.description, "好的 shop"_gbk);
    EXPECT_EQ(facts.h1_count, 2);
    EXPECT_EQ(facts.script_count, 1);
    EXPECT_EQ(facts.content_type, "text/html; charset=utf-8");
    // The size is that of the body as it arrived in UTF-8, where a Chinese character takes three
    // bytes, not of the GBK text with two.
    EXPECT_EQ(facts.body_bytes, static_cast<long long>(body.size()));
    EXPECT_EQ(facts.first_byte_ms, 12);
    EXPECT_EQ(facts.total_ms, 30);
    EXPECT_EQ(facts.status, 200);
    EXPECT_EQ(facts.final_url, page_url);
}

TEST(PageFacts, RedirectHopsLoopAndAPageWithoutBody) {
    // The redirect results are set by hand, as reading the facts asks no server: status, hops,
    // loop and final address must come through unchanged.
    FetchedPage page = answer("");
    page.status = 302;
    page.redirect_left = true;
    page.redirect_loop = true;
    page.hops = {{301, "http://127.0.0.1:8080/b"}, {302, "http://127.0.0.1:8080/c"}};
    page.final_url = "http://127.0.0.1:8080/c";
    const PageFacts facts = read_page_facts(page);
    EXPECT_EQ(facts.status, 302);
    EXPECT_TRUE(facts.redirect_loop);
    EXPECT_EQ(facts.hops, (std::vector<PageHop>{{301, "http://127.0.0.1:8080/b"},
                                                {302, "http://127.0.0.1:8080/c"}}));
    EXPECT_EQ(facts.final_url, "http://127.0.0.1:8080/c");
    // No text leaves the fingerprint at its default value, so an empty page has the same text_hash
    // as facts that were never read.
    EXPECT_EQ(facts.text_hash, PageFacts{}.text_hash);
}

// The same text in other markup hashes alike; a word changed keeps the simhash within a few bits,
// another text does not.
TEST(PageFacts, TextHashAndSimhash) {
    const Text words = "the crawl records the facts of every page it fetches beside the url table "
                       "so that a user can see why a page is not indexed and what to do about it";
    const PageFacts first = read_page_facts(answer("<p>" + words + "</p>"));
    // Extra tags, line breaks and spaces surround the same words, so both fingerprints must ignore
    // markup and outer white space.
    const PageFacts same = read_page_facts(answer("<p>\n  <span>" + words + "</span>  </p>"));
    // "user" occurs once in the words, so exactly one word differs from the first page.
    const PageFacts near =
        read_page_facts(answer("<p>" + replace_all(words, "user", "reader") + "</p>"));
    const PageFacts other = read_page_facts(
        answer("<p>一个完全不同的页面，讲的是别的事情，和上面的文字没有任何关系。</p>"_gbk));
    EXPECT_EQ(first.text_hash, same.text_hash);
    EXPECT_EQ(first.simhash, same.simhash);
    EXPECT_NE(first.text_hash, near.text_hash);
    // The XOR leaves a one at each bit where the two simhashes differ, and popcount counts them.
    // The limits leave a gap: at most 10 for a near copy, at least 17 for another text.
    EXPECT_LE(std::popcount(first.simhash ^ near.simhash), 10);
    EXPECT_GT(std::popcount(first.simhash ^ other.simhash), 16);
    // Characters are counted without white space, so the expected number is the length of the
    // words with their spaces taken out.
    EXPECT_EQ(first.text_chars, static_cast<long long>(replace_all(words, " ", "").size()));
}

// The words of the text as an article's are counted (half its GBK bytes); the missing page's
// phrases found in a short 200 page only, in either charset and any case.
TEST(PageFacts, WordsAndTheMissingPagePhrase) {
    // The setting's default is written in UTF-8 while page text is compared as GBK, so the pattern
    // has to be converted first or its Chinese phrases would match nothing.
    const RegexPattern phrases(utf8_to_gbk(diagnosis_setting::soft_404_pattern.fallback));
    // Long enough that a page holding it no longer counts as short, so the phrase in it is not
    // taken for a missing page.
    const Text long_text(3000, 'x');
    const Text utf8 = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n";
    const Text gbk = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\n";
    const struct {
        const char* name;
        Text body;
        Text headers;
        long status;
        bool missing;
    } cases[] = {
        {"the phrase in a GBK page", "<p>该文章已被删除。</p>"_gbk, gbk, 200, true},
        {"the phrase in a UTF-8 page", "<p>抱歉，您访问的页面不存在</p>", utf8, 200, true},
        {"English in mixed case", "<h1>PAGE not Found</h1>", utf8, 200, true},
        {"no phrase", "<p>一篇普通的文章。</p>"_gbk, gbk, 200, false},
        {"the phrase in a long page", "<p>已被删除</p><p>"_gbk + long_text + "</p>", gbk, 200,
         false},
        {"the phrase in an error page", "<p>页面不存在</p>"_gbk, gbk, 404, false},
    };
    for (const auto& c : cases) {
        FetchedPage page = answer(c.body, c.headers);
        // The 200 set by answer is replaced here, since the same phrase in a 404 page must not set
        // the flag: its status already tells that the page is missing.
        page.status = c.status;
        EXPECT_EQ(read_page_facts(page, phrases).missing_phrase, c.missing) << c.name;
        EXPECT_FALSE(read_page_facts(page).missing_phrase) << c.name; // no pattern
        // An unclosed group is no valid expression; such a pattern finds nothing and does not
        // break the reading of the page.
        EXPECT_FALSE(read_page_facts(page, RegexPattern("(")).missing_phrase) << c.name;
    }
    // "ab", the space and two GBK characters make 2 + 1 + 4 = 7 bytes, and half of that rounds
    // down to 3.
    EXPECT_EQ(read_page_facts(answer("<p>ab 一二</p>"_gbk, gbk)).words, 3); // 7 bytes
    // Without a space in it the text still counts 3000 / 2 = 1500 words, as the number comes from
    // the length and not from word breaks.
    EXPECT_EQ(read_page_facts(answer("<p>" + long_text + "</p>", gbk)).words, 1500);
}
} // namespace

namespace {
// Last-Modified is kept as the page sent it, whether it reads as a date or not.
TEST(PageFacts, LastModifiedAsSent) {
    // The header's name is found in any case and the spaces around its value are dropped.
    // "yesterday" stays although it is no date, and a page without the header gives an empty text.
    const std::pair<Text, Text> cases[] = {
        {"HTTP/1.1 200 OK\r\nLast-Modified: Wed, 21 Oct 2026 07:28:00 GMT\r\n",
         "Wed, 21 Oct 2026 07:28:00 GMT"},
        {"HTTP/1.1 200 OK\r\nlast-modified:  yesterday \r\n", "yesterday"},
        {"HTTP/1.1 200 OK\r\n", ""},
    };
    for (const auto& [headers, last_modified] : cases)
        EXPECT_EQ(read_page_facts(answer("<p>a</p>", headers)).last_modified, last_modified);
}
} // namespace
