// The request fetch_text sends, and what it makes of the answer: headers, cookies, charset.
#include <gtest/gtest.h>

#include "common/net/http.h"
#include "common/net/request_headers.h"
#include "net_fixture.h"
#include "tests/servers/raw_server.h"
#include "tests/servers/test_ca.h"

namespace {

using Lines = std::vector<std::string>;

// The request lines as received, with libcurl's Accept-Encoding line checked and left out.
Lines received_lines(const RawServer& server) {
    Lines lines = server.last_request().lines();
    // The list of encodings depends on how libcurl was built, so only gzip is required. A line
    // without gzip stays in the list and makes the comparison fail.
    std::erase_if(lines, [](const std::string& line) {
        return line.starts_with("Accept-Encoding: ") && line.find("gzip") != std::string::npos;
    });
    return lines;
}

// Uses a raw server, which keeps the request text as received, so that tests can compare whole
// header blocks. settings_ is declared before raw_, so the short time-outs are in force first and
// are restored last, after the server is gone.
class FetchTextRequest : public ::testing::Test {
protected:
    void SetUp() override { raw_.start(); }
    std::string host_line() const { return "Host: 127.0.0.1:" + std::to_string(raw_.port()); }

    ScopedHttpSettings settings_{ScopedHttpSettings::quick()};
    RawServer raw_;
};

TEST_F(FetchTextRequest, GetSendsTheDefaultHeaderBlockInOrder) {
    const std::string url = raw_.url("/a/b?c=1");
    EXPECT_EQ(fetch_text(url), "ok");
    // The whole list is compared, so an added, missing or reordered line fails too. The default
    // Referer is the requested URL itself.
    EXPECT_EQ(
        received_lines(raw_),
        (Lines{"GET /a/b?c=1 HTTP/1.1", host_line(),
               "User-Agent: " + std::string(default_user_agent), "Referer: " + url, "Accept: */*",
               "Accept-Language: zh-cn", "Content-Type: application/x-www-form-urlencoded"}));
}

TEST_F(FetchTextRequest, CallersAcceptAndAgentReplaceOnlyTheirDefaults) {
    const std::string url = raw_.url("/p");
    // The caller's lines come before the remaining defaults, the agent is sent once and the Cookie
    // line goes last. With manual_cookies set, the cookie text is sent just as given.
    fetch_text({.url = url,
                .cookies = "a=1; b=2",
                .extra_headers = "User-Agent: Bot/1\r\nAccept: text/html",
                .manual_cookies = true});
    EXPECT_EQ(received_lines(raw_),
              (Lines{"GET /p HTTP/1.1", host_line(), "User-Agent: Bot/1", "Accept: text/html",
                     "Referer: " + url, "Accept-Language: zh-cn",
                     "Content-Type: application/x-www-form-urlencoded", "Cookie: a=1; b=2"}));
}

TEST_F(FetchTextRequest, PostSendsTheBodyAndItsLength) {
    fetch_text({.url = raw_.url("/form"),
                .method = HttpMethod::post,
                .post_data = "q=%D6%D0&x=1",
                .extra_headers = "Referer: r"});
    const RawRequest request = raw_.last_request();
    EXPECT_EQ(request.lines().front(), "POST /form HTTP/1.1");
    EXPECT_EQ(request.body, "q=%D6%D0&x=1");
    // "q=%D6%D0&x=1" is 12 bytes long: the escapes are counted and sent as written, not decoded.
    EXPECT_NE(request.head.find("\r\nContent-Length: 12\r\n"), std::string::npos);
    // libcurl can add "Expect: 100-continue" to a POST by itself and then wait for an interim
    // answer; the request must not contain that header.
    EXPECT_EQ(request.head.find("Expect:"), std::string::npos);
}

TEST_F(FetchTextRequest, UrlWithoutPathAsksForTheRoot) {
    EXPECT_EQ(fetch_text("http://127.0.0.1:" + std::to_string(raw_.port())), "ok");
    // Stops the test if nothing arrived, because the next line reads the last request.
    ASSERT_EQ(raw_.requests().size(), 1u);
    EXPECT_EQ(raw_.last_request().lines().front(), "GET / HTTP/1.1");
}

TEST_F(FetchTextRequest, GbkBytesAndSpacesOfAPathGoOutPercentEncoded) {
    // Each byte is escaped as it is, without conversion to UTF-8: D6 D0 becomes %D6%D0 and the
    // space %20, while "/", "?" and "=" keep their meaning and stay.
    EXPECT_EQ(fetch_text(raw_.url("/\xD6\xD0\xCE\xC4 a.html?q=\xD6\xD0")), "ok");
    ASSERT_EQ(raw_.requests().size(), 1u);
    EXPECT_EQ(raw_.last_request().lines().front(), "GET /%D6%D0%CE%C4%20a.html?q=%D6%D0 HTTP/1.1");
}

TEST_F(NetTest, ExplicitPortIsUsedAndHeadersComeBackRaw) {
    const PageReply page = fetch_text(PageRequest{.url = server_.url("/page")});
    const Text& headers = page.headers;
    EXPECT_EQ(page.body, "<html><body>page</body></html>");
    // The header text is the block as sent, from the status line up to and including the blank
    // line that ends it.
    EXPECT_TRUE(headers.starts_with("HTTP/1.1 200 OK\r\n")) << headers;
    EXPECT_TRUE(headers.ends_with("\r\n\r\n")) << headers;
    EXPECT_NE(headers.find("\r\nContent-Type: text/html\r\n"), std::string::npos) << headers;
}

TEST_F(NetTest, ManualCookiesAreMergedFromTheAnswer) {
    // The merge keeps the order of the caller's text: a is replaced in place, keep is untouched
    // and the new b is appended, so "a=1; keep=yes" becomes "a=2; keep=yes; b=3".
    Text cookies = fetch_text({.url = server_.url("/cookies/set?a=2&b=3"),
                               .cookies = "a=1; keep=yes",
                               .manual_cookies = true})
                       .cookies;
    EXPECT_EQ(cookies, "a=2; keep=yes; b=3");
    // The merged text is fed back as the next request's cookies, which is how a caller carries a
    // manual session on. A deletion by the server removes the name from the text.
    cookies = fetch_text({.url = server_.url("/cookies/delete?name=keep"),
                          .cookies = cookies,
                          .manual_cookies = true})
                  .cookies;
    EXPECT_EQ(cookies, "a=2; b=3");
    EXPECT_EQ(fetch_text(
                  {.url = server_.url("/cookies/echo"), .cookies = cookies, .manual_cookies = true})
                  .body,
              "a=2; b=3");
}

TEST_F(NetTest, ManualCookiesStayOutOfTheProcessStore) {
    EXPECT_EQ(fetch_text(PageRequest{.url = server_.url("/cookies/set?manual_only=1"),
                                     .manual_cookies = true})
                  .cookies,
              "manual_only=1");
    // This ordinary fetch would send whatever the store holds, so an empty echo proves that
    // manual_only never got there. It also relies on other tests removing the cookies they store.
    EXPECT_EQ(fetch_text(server_.url("/cookies/echo")), "");
}

TEST_F(NetTest, WithoutManualCookiesTheProcessStoreKeepsThem) {
    const Text cookies = "mine=0";
    // The store has them, the caller's text comes back as it was.
    EXPECT_EQ(
        fetch_text({.url = server_.url("/cookies/set?stored_a=1"), .cookies = cookies}).cookies,
        "mine=0");
    // Both sources are sent in one header, the store's cookies first and the caller's after them.
    EXPECT_EQ(fetch_text({.url = server_.url("/cookies/echo"), .cookies = cookies}).body,
              "stored_a=1; mine=0");
    // The plain fetch draws on the same store, though the cookie was set through fetch_text.
    EXPECT_EQ(fetch_plain_text(server_.url("/cookies/echo")), "stored_a=1");
    // A manual request sends only the caller's cookies.
    EXPECT_EQ(
        fetch_text({.url = server_.url("/cookies/echo"), .cookies = "m=1", .manual_cookies = true})
            .body,
        "m=1");
    // Removes the cookie again, since the store lasts as long as the process; the echo after it
    // confirms that it is gone.
    fetch_text(server_.url("/cookies/delete?name=stored_a"));
    EXPECT_EQ(fetch_text(server_.url("/cookies/echo")), "");
}

TEST_F(NetTest, Utf8PagesBecomeGbk) {
    // chinese_gbk and chinese_utf8 are the two encodings of the sample text, so a converted page
    // must contain the first and must not contain the second.
    const std::string gbk_title = "<title>" + chinese_gbk + "</title>";
    for (const char* path : {"/utf8", "/utf8-late"}) {
        SCOPED_TRACE(path);
        const Bytes page = fetch_text(server_.url(path));
        EXPECT_NE(page.find(gbk_title), std::string::npos) << page;
        EXPECT_EQ(page.find(chinese_utf8), std::string::npos) << page;
        // The plain fetch must apply the same conversion, byte for byte.
        EXPECT_EQ(fetch_plain_text(server_.url(path)), page);
        // the crawl's fetch takes the page as its bytes
        EXPECT_NE(fetch_plain_bytes(server_.url(path)).find(chinese_utf8), std::string::npos);
    }
}

TEST_F(NetTest, GbkPagesAndAMarkPastByte500StayAsSent) {
    // A page that is already GBK must pass through untouched; converting it again would garble it.
    EXPECT_EQ(fetch_text(server_.url("/gbk")), gbk_page_body());
    // The charset mark of this page comes too late to be noticed, so the body keeps its UTF-8
    // bytes in both kinds of fetch.
    EXPECT_EQ(fetch_text(server_.url("/utf8-far")), utf8_far_page_body());
    EXPECT_EQ(fetch_plain_text(server_.url("/utf8-far")), utf8_far_page_body());
}

TEST(FetchTextHttps, VerifiedAgainstTheConfiguredCaOnly) {
    TestCa ca;
    TestServer server(ca);
    add_common_pages(server);
    server.start();
    HttpSettings settings = ScopedHttpSettings::quick();
    {
        // No CA file is set in this block, so verification fails: the text fetch reports that as
        // an empty body and the status request as 0. The block ends before with_ca begins, so the
        // two guards restore in the right order.
        ScopedHttpSettings without_ca(settings);
        EXPECT_EQ(fetch_text(server.url("/page")), "");
        EXPECT_EQ(request_status(server.url("/page")), 0);
    }
    settings.ca_file = ca.ca_file().string();
    ScopedHttpSettings with_ca(settings);
    const PageReply page = fetch_text(PageRequest{.url = server.url("/page")});
    EXPECT_EQ(page.body, "<html><body>page</body></html>");
    EXPECT_TRUE(page.headers.starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(fetch_plain_text(server.url("/page")), "<html><body>page</body></html>");
    // A 404 from a verified server is an answer like any other, unlike the 0 of a failed
    // handshake.
    EXPECT_EQ(request_status(server.url("/status/404")), 404);
    // The same port spoken to as plain http is no web page.
    EXPECT_EQ(fetch_text("http://127.0.0.1:" + std::to_string(server.port()) + "/page"), "");
    // Neither a kept connection nor a kept TLS session outlives the trust it was made with.
    http_configure(ScopedHttpSettings::quick());
    // The URL that worked a moment ago must now fail, because the new settings name no CA file.
    // When the test ends, with_ca still restores the settings it had saved.
    EXPECT_EQ(fetch_text(server.url("/page")), "");
    EXPECT_EQ(fetch_plain_text(server.url("/page")), "");
}

} // namespace
