// Redirects: the layer's own 301 rule, libcurl's following, and their bounds.
#include <gtest/gtest.h>

#include "common/net/http.h"
#include "net_fixture.h"

namespace {

// Reply fields a test checks besides the body, which the helper below returns directly so that it
// can stand inside an expectation.
struct Outputs {
    Text headers;
    Text location;
};

Bytes fetch_without_auto_redirect(const std::string& url, Outputs& out) {
    // libcurl's own following is switched off here, so a second request on the server can come
    // only from the layer's 301 rule.
    PageReply reply = fetch_text(PageRequest{.url = url, .no_auto_redirect = true});
    out = {.headers = reply.headers, .location = reply.location};
    return reply.body;
}

TEST_F(NetTest, A301IsFollowedByTheLayerEvenWithoutAutoRedirect) {
    Outputs out;
    EXPECT_EQ(fetch_without_auto_redirect(server_.url("/redirect/301?to=/page"), out),
              "<html><body>page</body></html>");
    // The reply describes the last answer: /page has no Location, and that of the 301 before it is
    // not carried over.
    EXPECT_EQ(out.location, "");
    EXPECT_TRUE(out.headers.starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(server_.request_count(), 2u);
}

TEST_F(NetTest, A302IsReturnedWithItsLocation) {
    Outputs out;
    EXPECT_EQ(fetch_without_auto_redirect(server_.url("/redirect/302?to=/page"), out),
              "redirect 302");
    EXPECT_EQ(out.location, "/page");
    EXPECT_TRUE(out.headers.starts_with("HTTP/1.1 302 Found\r\n"));
    // A count of one shows that the 302 was handed back unfollowed; a caller who wants the page
    // must fetch out.location itself.
    EXPECT_EQ(server_.request_count(), 1u);
}

TEST_F(NetTest, RelativeAndAbsoluteLocationsOfA301) {
    // Targets are compared as the server received them. "../page" is joined to the directory of
    // /redirect/301 and goes out as /redirect/../page, with the dot segment left in.
    const std::pair<std::string, std::string> cases[] = {
        {"/redirect/301?to=/page", "/page"},
        {"/redirect/301?to=../page", "/redirect/../page"},
        {"/redirect/301?to=" + server_.url("/page"), "/page"},
        {"/redirect/301?to=//127.0.0.1:" + std::to_string(server_.port()) + "/page", "/page"},
    };
    for (const auto& [path, expected_target] : cases) {
        SCOPED_TRACE(path);
        // Without this, a case that sent nothing would be checked against the request of the case
        // before it, and "/page" could match by accident.
        server_.clear_requests();
        Outputs out;
        fetch_without_auto_redirect(server_.url(path), out);
        EXPECT_EQ(server_.last_request().target, expected_target);
    }
}

TEST_F(NetTest, A301ChainIsFollowedUpToTenTimes) {
    Outputs out;
    EXPECT_EQ(fetch_without_auto_redirect(server_.url("/chain/10"), out), "end of chain");
    // The first request plus ten follows makes 11, so this chain uses the limit up exactly and
    // still arrives.
    EXPECT_EQ(server_.request_count(), 11u);
}

TEST_F(NetTest, A301LoopEndsAfterTenFollowsWithTheLastAnswer) {
    Outputs out;
    EXPECT_EQ(fetch_without_auto_redirect(server_.url("/loop"), out), "loop");
    // After the tenth follow the answer is still a 301. It is returned as it stands, with body,
    // location and headers, instead of being turned into a failure.
    EXPECT_EQ(out.location, "/loop");
    EXPECT_TRUE(out.headers.starts_with("HTTP/1.1 301 "));
    EXPECT_EQ(server_.request_count(), 11u);
}

TEST_F(NetTest, AutoRedirectFollowsEveryKindWithinTheLimit) {
    for (const char* code : {"301", "302", "303", "307"}) {
        const PageReply page = fetch_text(
            PageRequest{.url = server_.url(std::string("/redirect/") + code + "?to=/page")});
        EXPECT_EQ(page.body, "<html><body>page</body></html>") << code;
        EXPECT_EQ(page.location, "") << code;
    }
    // Ten redirects also fit within the limit that applies when libcurl does the following.
    EXPECT_EQ(fetch_text(server_.url("/chain/10")), "end of chain");
}

TEST_F(NetTest, AutoRedirectLoopFailsAfterTheLimit) {
    const PageReply page = fetch_text(PageRequest{.url = server_.url("/loop")});
    // Running over the limit differs here from the layer's own rule: the reply comes back empty
    // instead of carrying the last 301, though the server again saw 11 requests.
    EXPECT_EQ(page.body, "");
    EXPECT_EQ(page.headers, "");
    EXPECT_EQ(server_.request_count(), 11u);
}

TEST_F(NetTest, RedirectsLeaveTheWeb) {
    // Neither libcurl nor the layer follows a location of another scheme.
    Outputs out;
    EXPECT_EQ(fetch_without_auto_redirect(server_.url("/redirect/301?to=file:///etc/passwd"), out),
              "redirect 301");
    EXPECT_EQ(out.location, "file:///etc/passwd");
    // When libcurl is the one following, a refused scheme fails the whole fetch, so not even the
    // body of the 302 is returned.
    EXPECT_EQ(fetch_text(server_.url("/redirect/302?to=file:///etc/passwd")), "");
}

TEST_F(NetTest, SimpleFetchFollowsRedirectsThroughLibcurl) {
    const PageReply page =
        fetch_plain_text(PageRequest{.url = server_.url("/redirect/302?to=/page")});
    EXPECT_EQ(page.body, "<html><body>page</body></html>");
    EXPECT_TRUE(page.headers.starts_with("HTTP/1.1 200 OK\r\n"));
}

} // namespace
