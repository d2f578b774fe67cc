#include "common/text/html_text.h"

#include <gtest/gtest.h>

#include "common/text/charset.h"

namespace {

struct Case {
    const char* html;
    const char* text;
};

TEST(HtmlToText, RendersAsTheBrowserShowsIt) {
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(html_to_text(c.html), c.text) << c.html;
}

TEST(HtmlToText, KeepsGbkText) {
    EXPECT_EQ(html_to_text("<p>中文</p><p>段落</p>"_gbk), "中文\r\n\r\n段落"_gbk);
}

TEST(HtmlToText, SurvivesDeepNesting) {
    std::string html;
    for (int i = 0; i < 100000; ++i)
        html += "<span>";
    html += "deep";
    EXPECT_EQ(html_to_text(html), "deep");
}

} // namespace
