/*
 * Fixes the plain text html_to_text gives for a page: which elements break lines, which vanish and
 * how white space folds. Lines end in CR LF whatever the source had. The last test nests elements
 * thousands deep and expects the same text for the tail as from a shallow page.
 */
#include "common/text/html_text.h"

#include <gtest/gtest.h>

#include "common/text/charset.h"

namespace {

struct Case {
    const char* html;
    const char* text;
};

TEST(HtmlToText, RendersAsTheBrowserShowsIt) {
    // A div starts a new line, a paragraph leaves a blank line between, and cells of a row are
    // parted by a tab. White space between blocks folds away, but pre keeps its spaces and turns
    // "\n" into CR LF.
    const Case cases[] = {
        {"a<br>b", "a\r\nb"},
        {"a<br><br>b", "a\r\n\r\nb"},
        {"<div>one</div><div>two</div>", "one\r\ntwo"},
        {"<p>one</p><p>two</p>", "one\r\n\r\ntwo"},
        {"<h1>T</h1>text<ul><li>x</li><li>y</li></ul>", "T\r\ntext\r\nx\r\ny"},
        {"  a \n\t b  <b> c </b>d ", "a b c d"},
        {"x<script>var s = '<b>no</b>';</script>y", "xy"},
        {"x<style>p { color: red }</style><noscript>no</noscript><template>t</template>y", "xy"},
        {"<title>T</title><!-- note -->body", "body"},
        {"<pre>a  b\n c</pre>", "a  b\r\n c"},
        {"<table><tr><td>a</td> <td>b</td></tr><tr><td>c</td></tr></table>", "a\tb\r\nc"},
        {"a&amp;b&lt;c&nbsp;d", "a&b<c d"},
        {"<div><div>  </div></div>", ""},
        {"", ""},
        {"a<b>b</b>c <a href='x'>link text</a> d", "abc link text d"},
        {"<p>one <span>two</span>\n three</p><!-- x --><p>four &amp; five</p>",
         "one two three\r\n\r\nfour & five"},
        {"<table>lost text<tr><td>cell</td></tr></table>", "lost text\r\ncell"},
        {"<textarea>typed</textarea><select><option>one</option><option>two</option></select>",
         "one\r\ntwo"},
        {"x<div a='>'>y</div>", "x\r\ny"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(html_to_text(c.html), c.text) << c.html;
}

TEST(HtmlToText, KeepsGbkText) {
    EXPECT_EQ(html_to_text("<p>中文</p><p>段落</p>"_gbk), "中文\r\n\r\n段落"_gbk);
}

TEST(HtmlToText, DeeplyNestedPagesComeOutTheSame) {
    // Deeper than the parser handles quickly, such a page is rendered from its tokens.
    const Case cases[] = {
        {"<div>", "a<br>b &amp; &#x4E2D;<p>para</p><script>no</script><b>x</b>y<table><tr>"
                  "<td>1</td><td>2</td></tr></table><pre> p  q</pre><template>no</template>end"},
        {"<div>x</p>", "a"},
        {"<span>", "deep"},
    };
    for (const auto& c : cases) {
        std::string shallow = c.text;
        std::string deep;
        // The opening tags are never closed, so 20,000 rounds nest the final text 20,000 elements
        // deep.
        for (int i = 0; i < 20000; ++i)
            deep += c.html;
        deep += c.text;
        const Text expected = html_to_text(shallow);
        const Text text = html_to_text(deep);
        // Only the tail is compared, since a repeated "<div>x</p>" puts text of its own in front.
        // The min keeps the start from wrapping below zero: with 2 characters of text and 5
        // expected, substr starts at 0 and the test fails plainly instead of throwing.
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), expected.size())), expected)
            << c.html;
    }
}

} // namespace
