#include "crawler/analysis/article.h"

#include "tests/analysis/analysis_fixture.h"

using namespace sitecrawler;

using article_pages::chinese_prose;

namespace {
Text gbk(const std::string& utf8) {
    return utf8_to_gbk(utf8);
}
Text prose(std::size_t gbk_bytes) {
    return gbk(chinese_prose(gbk_bytes));
}
} // namespace

TEST(PageTitle, TakesTheOnlyHeadingElseTheTitleElement) {
    const struct {
        const char* name;
        std::string page;
        std::string title;
    } cases[] = {
        {"one heading", "<title>页面</title><h1 class=\"t\">标题</h1>", "标题"},
        {"two headings", "<title>页面</title><h1>一</h1><h1>二</h1>", "页面"},
        {"no heading", "<title>页面</title>", "页面"},
        {"ASCII only", "<title>Hello World 2024</title>", ""},
        {"ASCII dropped, spaces trimmed", "<title>  Hello 世界 - 新闻  </title>", "世界新闻"},
        {"no title at all", "<p>正文</p>", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(page_title(gbk(c.page)), gbk(c.title)) << c.name;
}

TEST(KeepNonAscii, KeepsCharactersOutsideAsciiAndOptionallyDropsWhiteSpace) {
    EXPECT_EQ(keep_non_ascii(gbk("a中b\t文 c"), false), gbk("中\t文"));
    EXPECT_EQ(keep_non_ascii(gbk("a中b\t文 c"), true), gbk("中文"));
}

TEST(ArticleBody, TakesTheFirstDivBlockThatReadsAsAnArticle) {
    const std::string article = chinese_prose(80);
    const struct {
        const char* name;
        std::string page;
        std::string body;
    } cases[] = {
        {"navigation first",
         "<div class=\"nav\">首页。新闻</div><div class=\"content\">" + article + "</div>",
         article},
        {"no full stop",
         "<div class=\"a\">" + std::string(120, 'x') +
             "这里有很多中文字但是没有句号所以它不算是一篇文章的正文内容呀呀呀呀</div>"
             "<div class=\"b\">" +
             article + "</div>",
         article},
        {"thirty Chinese characters are too few",
         "<div class=\"a\">一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十。</div>",
         ""},
        {"markup converted to text",
         "<div id=\"main\"><p>" + article + "</p><script>var x;</script></div>", article},
        {"no div with an attribute", "<div>" + article + "</div>", ""},
    };
    for (const auto& c : cases) {
        const Text expected = c.body.empty() ? article_failed_text() : gbk(c.body);
        EXPECT_EQ(article_body_from_page(gbk(c.page)), expected) << c.name;
    }
}

TEST(ArticleBody, ABlockOfMostlyLatinParagraphsEndsAtItsLastParagraph) {
    const std::string latin(200, 'a');
    const std::string page = "<div class=\"content\"><P>" + latin + chinese_prose(80) + "</P><P>" +
                             latin + "</P>分享到微博 share links</div>";
    const Text body = article_body_from_page(gbk(page));
    EXPECT_EQ(body.find(gbk("分享到")), Text::npos);
    EXPECT_NE(body.find(prose(80)), Text::npos);

    // With more Chinese than Latin the tail stays.
    const std::string chinese_page =
        "<div class=\"content\"><P>" + chinese_prose(80) + "</P>分享到微博</div>";
    EXPECT_NE(article_body_from_page(gbk(chinese_page)).find(gbk("分享到")), Text::npos);
}

TEST(WordCountText, IsHalfTheByteLength) {
    const struct {
        std::size_t bytes;
        Text text;
    } cases[] = {{0, "0"}, {1, "0.5"}, {101, "50.5"}, {598, "299"}, {599, "299.5"}, {600, "300"}};
    for (const auto& c : cases)
        EXPECT_EQ(word_count_text(c.bytes), c.text) << c.bytes;
}

class FetchArticleTest : public AnalysisTest {};

TEST_F(FetchArticleTest, ReadsGbkAndUtf8PagesAlike) {
    for (bool utf8 : {false, true}) {
        const Text url = add_article(utf8 ? "/utf8.html" : "/gbk.html", "新闻标题", 120, utf8);
        const ArticleResult result = fetch_article(search, url, 0, true, false);
        EXPECT_EQ(result.title, gbk("新闻标题")) << utf8;
        EXPECT_EQ(result.content, prose(120)) << utf8;
        EXPECT_EQ(result.zishu, "60") << utf8;
        EXPECT_EQ(result.yuanchuangdu, std::nullopt) << utf8;
    }
}

TEST_F(FetchArticleTest, TwoHeadingsGiveTheTitleElement) {
    site.add("/two.html", ArticlePage{"页面标题", {"一", "二"}, chinese_prose(120)});
    EXPECT_EQ(fetch_article(search, site.url("/two.html"), 0, true, false).title, gbk("页面标题"));
}

TEST_F(FetchArticleTest, RefusesArticlesBelowTheMinimumWordCount) {
    const struct {
        std::size_t bytes; // Chinese prose, one ASCII letter added for an odd length
        bool check_length;
        bool accepted;
    } cases[] = {{598, true, false}, {599, true, false}, {600, true, true}, {598, false, true}};
    for (const auto& c : cases) {
        const std::string path = "/a" + std::to_string(c.bytes) + ".html";
        std::string body = chinese_prose(c.bytes - c.bytes % 2) + std::string(c.bytes % 2, 'a');
        site.add(path, ArticlePage{"标题", {"标题"}, body});
        const ArticleResult result =
            fetch_article(search, site.url(path), 300, c.check_length, false);
        EXPECT_EQ(result.content.empty(), !c.accepted) << c.bytes;
        EXPECT_EQ(result.zishu, word_count_text(c.bytes)) << c.bytes;
    }
}

TEST_F(FetchArticleTest, APageWithoutArticleGivesNoContent) {
    site.add_raw("/short.html", gbk("<html><div class=\"c\">短文。</div></html>"));
    EXPECT_EQ(fetch_article(search, site.url("/short.html"), 0, true, false).content, "");
    EXPECT_EQ(fetch_article(search, site.url("/missing.html"), 0, true, true).content, "");
    EXPECT_EQ(fetch_article(search, "http://127.0.0.1:1/", 0, false, true).content, "");
    EXPECT_TRUE(engine.piece_queries().empty());
}
