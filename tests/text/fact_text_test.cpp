// The page text read for the crawl's facts: html_to_text's text for well-formed markup, in
// either charset, and bounded on hostile pages.
#include "common/text/fact_text.h"

#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "common/text/html_text.h"

namespace {

// The older converter serves as the reference, so a page added here needs no expected text, but
// its markup must be well formed: on broken markup the two may differ.
TEST(FactText, WellFormedPagesReadAsHtmlToTextReadsThem) {
    const char* pages[] = {
        "a<br>b",
        "a<br/><br>b</br>c",
        "<div>one</div><div>two</div>",
        "<p>one</p><p>two</p>",
        "<h1>T</h1>text<ul><li>x</li><li>y</li></ul>",
        "  a \n\t b  <b> c </b>d ",
        "x<script>var s = '<b>no</b>';</script>y",
        "x<style>p { color: red }</style><noscript>no</noscript><template>t</template>y",
        "<title>T</title><!-- note -->body",
        "a&amp;b&lt;c&nbsp;d&gt;&quot;&#39;&#x6708;&#26376;&ldquo;e&rdquo;",
        "a &nbsp; &nbsp;b",
        "<div><div>  </div></div>",
        "",
        "a<b>b</b>c <a href='x'>link text</a> d",
        "<p>one <span>two</span>\n three</p><!-- x --><p>four &amp; five</p>",
        "x<div a='>'>y</div>",
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>标题</title>"
        "<script src=\"/a.js\"></script></head>\n<body>\n<DIV class=\"nav\"><a href=\"/\">首页"
        "</a> &gt; <a href=\"/n/\">新闻</a></DIV>\n<h1>一篇文章</h1>\n<P>第一段，有 ASCII 和"
        "中文。</P>\n<p>第二段<br>换行。</p><iframe src=x>框</iframe><textarea>输入</textarea>"
        "<ol><li>甲</li><li>乙</li></ol></body></html>",
    };
    for (const char* page : pages) {
        EXPECT_EQ(html_to_fact_text(page, true), utf8_html_to_text(page)) << page;
        // The same page goes through the GBK path as well, with the flag false telling
        // html_to_fact_text that the bytes are not UTF-8.
        const Text gbk = utf8_to_gbk(page);
        EXPECT_EQ(html_to_fact_text(gbk, false), html_to_text(gbk)) << page;
    }
}

TEST(FactText, CharactersWithoutAGbkFormAndBadBytes) {
    const struct {
        const char* name;
        Text html;
        bool utf8;
        Text text;
    } cases[] = {
        {"a character outside GBK", "a\u0E01b\U0001F600c", true, "a?b?c"},
        {"a reference outside GBK or none", "&#x1F600;&#0;&#xD800;&#;&#x;", true, "???&#;&#x;"},
        {"broken UTF-8",
         "a\xE4\xB8z\xFF\xC0\xAF"
         "b",
         true, "a?z???b"},
        {"a lead byte without its trail, GBK", "a\x81", false, "a?"},
        {"NUL bytes are no text", Text("a\0b", 3), true, "ab"},
        {"a byte-order mark", "\xEF\xBB\xBFx", true, "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(html_to_fact_text(c.html, c.utf8), c.text) << c.name;
}

TEST(FactText, HostileMarkupEndsAndStaysSmall) {
    // A '<' opens a tag only before a letter, '/', '!' or '?', so "<3" stays text. What is never
    // closed swallows the rest of the page. A script ends at its own end tag, not at "</p>", and
    // names are compared whole, so "scripts" is an ordinary tag. Without its semicolon "&amp"
    // stays as written, but the numeric "&#38" still becomes '&'.
    const std::pair<const char*, const char*> cases[] = {
        {"a<b", "a"},                             // a tag without its '>'
        {"a < b <3 c<", "a < b <3 c<"},           // a '<' of the text
        {"a<!-- never closed <p>b</p>", "a"},     // an endless comment
        {"a<script>b</p>c", "a"},                 // an endless script
        {"a<div title=\"> b", "a"},               // an endless attribute value
        {"a</ b>c</>d<!x>e<?php f ?>g", "acdeg"}, // other markup
        {"a<scripts>b</scripts>", "ab"},          // no script
        {"<STYLE>x</Style>a<TiTlE>t</TITLE>b", "ab"},
        {"a&amp b&#38c&unknown;", "a&amp b&c&unknown;"},
    };
    for (const auto& [html, text] : cases)
        EXPECT_EQ(html_to_fact_text(html, true), text) << html;

    // Huge pages of nothing but markup: read once, the text never more than twice the page.
    const Text pieces[] = {"<p>", "<br>", "&#1;", "<!--", "<a b='", "</", "<script>", "<p>x"};
    // Each piece repeats one construct, mostly one left open, so a parser that searched the rest
    // of the page again for every '<' would take quadratic time here.
    for (const Text& piece : pieces) {
        Text page;
        // Stops at the first length of 8,000,000 or more: "<p>" is added 2,666,667 times for
        // 8,000,001 bytes.
        for (std::size_t i = 0; page.size() < 8'000'000; ++i)
            page += piece;
        // The text may outgrow the page: with "<p>x", an x and two CR LF pairs make 5 bytes out of
        // 4.
        EXPECT_LE(html_to_fact_text(page, true).size(), 2 * page.size()) << piece;
        EXPECT_LE(html_to_fact_text(page, false).size(), 2 * page.size()) << piece;
    }
}

} // namespace
