#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "crawler/analysis/search_query.h"
#include "tests/analysis/fake_view.h"
#include "tests/servers/search_engine.h"

TEST(UrlPercentEncode, EncodesEveryByteInUpperCaseHex) {
    const struct {
        Text in;
        Text out;
    } cases[] = {
        {"a.b/c", "%61%2E%62%2F%63"}, {"a/", "%61%2F"},     {"", ""},
        {"09 Z", "%30%39%20%5A"},     {"中"_gbk, "%D6%D0"}, {"\xff\x01", "%FF%01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(url_percent_encode(c.in), c.out) << c.in;
}

TEST(SearchQueryAddress, AppendsTheEncodedQueryToTheResultsPage) {
    RunSettings settings;
    settings.search_results_page = "http://127.0.0.1:9";
    EXPECT_EQ(search_query_address(settings, "a/"), "http://127.0.0.1:9/s?wd=%61%2F");
}

TEST(HandleVerificationPage, TellsTheUserAndOpensTheQueryAddress) {
    FakeView view;
    const Text address = "http://127.0.0.1:9/s?wd=%61";
    EXPECT_TRUE(handle_verification_page(view, engine_pages::verification_page(), address));
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(
        view.messages[0].first,
        "百度可能已经出验证码了，请打开IE浏览器，随便输入关键词，输入验证码，解决临时屏蔽问题。"
        "\r\n软件会自动打开IE浏览器，请输入验证码！！"_gbk);
    EXPECT_EQ(view.messages[0].second, "友情提示"_gbk);
    EXPECT_EQ(view.opened, TextList{address});
}

TEST(HandleVerificationPage, LeavesOtherPagesAlone) {
    FakeView view;
    for (const Text& page :
         {Text(), engine_pages::sentence_page({}, false), engine_pages::results_page({})}) {
        EXPECT_FALSE(handle_verification_page(view, page, "http://127.0.0.1:9/s?wd="));
    }
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(view.opened.empty());
}
