/*
 * Checks the two small requests that report on an address without fetching its page for the
 * caller: one returns the status code, the other the Location of a redirect. Neither follows
 * redirects, which the request counts of the local server prove. Failure has no separate channel:
 * it shows as status 0 or as an empty location. The raw server is used where the exact request
 * text matters.
 */
#include <gtest/gtest.h>

#include "common/net/http.h"
#include "net_fixture.h"
#include "tests/servers/raw_server.h"

namespace {

TEST_F(NetTest, StatusOfAnswersWithoutFollowingRedirects) {
    EXPECT_EQ(request_status(server_.url("/page")), 200);
    EXPECT_EQ(request_status(server_.url("/status/404")), 404);
    EXPECT_EQ(request_status(server_.url("/redirect/301?to=/page")), 301);
    EXPECT_EQ(request_status(server_.url("/redirect/302?to=/page")), 302);
    // Four calls, four requests: the two redirects were reported and not followed.
    EXPECT_EQ(server_.request_count(), 4u);
}

TEST_F(NetTest, StatusWithoutSchemeGetsHttp) {
    EXPECT_EQ(request_status("127.0.0.1:" + std::to_string(server_.port()) + "/page"), 200);
}

TEST(RequestStatus, UnreachableIsZero) {
    ScopedHttpSettings quick(ScopedHttpSettings::quick());
    EXPECT_EQ(request_status("http://127.0.0.1:" + std::to_string(closed_port()) + "/"), 0);
    // An empty address gives the same 0 as a server that cannot be reached, so callers cannot tell
    // the two apart.
    EXPECT_EQ(request_status(""), 0);
}

TEST(RequestStatus, SendsItsFourHeadersInOrder) {
    ScopedHttpSettings quick(ScopedHttpSettings::quick());
    RawServer raw;
    raw.start();
    EXPECT_EQ(request_status(raw.url("/s")), 200);
    // This block is separate from the one fetch_text sends: it has its own agent and order and no
    // Referer or Content-Type.
    EXPECT_EQ(raw.last_request().lines(),
              (std::vector<std::string>{
                  "GET /s HTTP/1.1", "Host: 127.0.0.1:" + std::to_string(raw.port()),
                  "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)",
                  "Accept-Language: zh-cn", "Connection: Keep-Alive",
                  "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                  "application/x-shockwave-flash, application/x-silverlight, */*"}));
}

TEST(RequestStatus, NothingOfAnEarlierRequestOnTheThreadCarriesOver) {
    ScopedHttpSettings quick(ScopedHttpSettings::quick());
    RawServer raw;
    raw.start();
    // Sets as much as possible on the first request: method, body, cookies and an extra header.
    // Anything the thread keeps between requests would then show in the next one.
    fetch_text({.url = raw.url("/form"),
                .method = HttpMethod::post,
                .post_data = "x=1",
                .cookies = "a=1",
                .extra_headers = "X-Mine: 1",
                .manual_cookies = true});
    EXPECT_EQ(request_status(raw.url("/s")), 200);
    const RawRequest request = raw.last_request();
    EXPECT_TRUE(request.head.starts_with("GET /s HTTP/1.1\r\n"));
    // Six lines are the request line, Host and the four headers listed in the test above, so
    // neither X-Mine nor Cookie came along.
    EXPECT_EQ(request.lines().size(), 6u);
    EXPECT_EQ(request.body, "");
    fetch_text(raw.url("/again"));
    EXPECT_TRUE(raw.last_request().head.starts_with("GET /again HTTP/1.1\r\n"));
    // a=1 was sent as a manual cookie, so an ordinary fetch must not repeat it.
    EXPECT_EQ(raw.last_request().head.find("Cookie"), std::string::npos);
}

TEST_F(NetTest, LocationOfARedirectOrEmpty) {
    EXPECT_EQ(request_location(server_.url("/redirect/302?to=/page")), "/page");
    EXPECT_EQ(request_location(server_.url("/redirect/301?to=http://a.example/x")),
              "http://a.example/x");
    EXPECT_EQ(request_location(server_.url("/page")), "");
    // An unreachable server gives the same empty text as a page without a redirect.
    EXPECT_EQ(request_location("http://127.0.0.1:" + std::to_string(closed_port()) + "/"), "");
    // Three, not four: the call to the closed port never reached this server.
    EXPECT_EQ(server_.request_count(), 3u);
}

} // namespace
