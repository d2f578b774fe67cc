#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "crawler/engine/search_query.h"

using namespace sitecrawler;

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
    EngineProfile engine = default_engine_profile();
    engine.search_results_page = "http://127.0.0.1:9";
    EXPECT_EQ(search_query_address(engine, "a/"), "http://127.0.0.1:9/s?wd=%61%2F");
}
