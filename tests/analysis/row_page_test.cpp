#include "crawler/analysis/row_page.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/net/http.h"
#include "crawler/analysis/page_prefetch.h"
#include "tests/net/net_fixture.h"

using namespace sitecrawler;

namespace {

class RowPageTest : public NetTest {
protected:
    ScopedHttpSettings quick{ScopedHttpSettings::quick()};
};

// The one GET gives the status the status request gives and the page fetch_text gives: redirects
// (the first answer's status, the page where they led), loops and chains past the bound, failures,
// charsets, and a URL without a scheme, whose status is asked as http.
TEST_F(RowPageTest, OneGetGivesTheStatusAndThePageOfTheRequestsItReplaces) {
    const std::string port = std::to_string(server_.port());
    const std::vector<Text> urls{
        server_.url("/page"),
        server_.url("/status/404"),
        server_.url("/redirect/301?to=/page"),
        server_.url("/redirect/302?to=/utf8"),
        server_.url("/redirect/307?to=/gbk"),
        server_.url("/chain/10"),
        server_.url("/chain/11"),
        server_.url("/loop"),
        server_.url("/utf8-late"),
        "http://127.0.0.1:" + std::to_string(closed_port()) + "/",
        "127.0.0.1:" + port + "/page",
        "",
    };
    PagePrefetch pages(2);
    for (const Text& url : urls)
        pages.want(url);
    for (const Text& url : urls) {
        SCOPED_TRACE(url);
        const std::optional<RowPage> page = pages.take(url, [] { return true; });
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, request_status(url));
        EXPECT_EQ(page->text, fetch_text(url));
    }
    EXPECT_EQ(pages.held(), 0u);
}

TEST_F(RowPageTest, APageIsAskedOnceHeldUntilTakenAndForgottenWhenNotNeeded) {
    PagePrefetch pages(1);
    const Text page = server_.url("/page");
    const Text other = server_.url("/gbk");
    pages.want(page);
    pages.want(page);
    pages.want(other);
    EXPECT_EQ(pages.held(), 2u);
    EXPECT_EQ(pages.take(page, [] { return true; })->status, 200);
    pages.forget(other);
    EXPECT_EQ(pages.held(), 0u);
    std::size_t asked_for_page = 0;
    for (const RecordedRequest& request : server_.requests())
        asked_for_page += request.target == "/page" ? 1 : 0;
    EXPECT_EQ(asked_for_page, 1u);
}

// A page that does not come is given up as soon as the caller stops waiting, and the prefetch
// ends at once with the GET still in flight.
TEST_F(RowPageTest, AStopWhileThePageIsOnItsWayEndsTheWaitAndThePrefetch) {
    server_.hold([](const httplib::Request& request) { return request.path == "/page"; }, 1);
    std::atomic<bool> stopped = false;
    std::thread stopper([&] {
        server_.wait_until_held(std::chrono::minutes(2));
        stopped = true;
    });
    {
        PagePrefetch pages(1);
        EXPECT_FALSE(pages.take(server_.url("/page"), [&] { return !stopped.load(); }));
    }
    stopper.join();
    // Still held: neither the wait nor the prefetch's end waited for the answer.
    EXPECT_TRUE(server_.wait_until_held(std::chrono::milliseconds(0)));
    server_.release();
}

} // namespace
