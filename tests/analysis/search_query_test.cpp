/*
 * Pins down how a search query becomes an address and how a verification page is handled. The
 * encoder is checked byte by byte, then inside a full address, and last the handler is run against
 * a fake event sink that records what it reports and opens.
 */
#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "crawler/analysis/search_query.h"
#include "tests/servers/search_engine.h"
#include "tests/support/fake_run_events.h"

using namespace sitecrawler;

TEST(UrlPercentEncode, EncodesEveryByteInUpperCaseHex) {
    // Letters and digits are encoded too: "a/" is the bytes 61 2F and gives "%61%2F". The last
    // case guards the extremes: FF must not be sign-extended, and 01 must keep its leading zero.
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

// The notice first (it returns when the user has seen it), then the address to type the code at.
TEST(HandleVerificationPage, TellsTheUserAndOpensTheQueryAddress) {
    FakeRunEvents events;
    const Text address = "http://127.0.0.1:9/s?wd=%61";
    EXPECT_TRUE(handle_verification_page(events, engine_pages::verification_page(), address));
    // Both assertions stop the test on failure, so events[0] exists and the pointer is not null
    // when it is read.
    ASSERT_EQ(events.events.size(), 2u);
    const auto* notice = std::get_if<run_event::UserNotice>(&events.events[0]);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->what, Notice::verification_page);
    EXPECT_EQ(events.opened, TextList{address});
}

TEST(HandleVerificationPage, LeavesOtherPagesAlone) {
    FakeRunEvents events;
    for (const Text& page :
         {Text(), engine_pages::sentence_page({}, false), engine_pages::results_page({})}) {
        EXPECT_FALSE(handle_verification_page(events, page, "http://127.0.0.1:9/s?wd="));
    }
    // One sink serves the whole loop, so this single check covers all three pages.
    EXPECT_TRUE(events.events.empty());
}
