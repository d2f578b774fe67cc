// Bounds of a request: time, body size, compression, broken answers.
#include <gtest/gtest.h>

#include <chrono>

#include "common/net/http.h"
#include "net_fixture.h"
#include "tests/servers/raw_server.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST_F(NetTest, SilentServerEndsWithinTheTotalTimeOut) {
    HttpSettings settings = ScopedHttpSettings::quick();
    settings.total_timeout_ms = 300;
    ScopedHttpSettings small(settings);
    const auto start = Clock::now();
    const PageReply page = fetch_text(PageRequest{.url = server_.url("/silent")});
    EXPECT_EQ(page.body, "");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(page.headers, "");
    EXPECT_EQ(page.location, "");
    EXPECT_EQ(request_status(server_.url("/silent")), 0);
}

TEST(FetchTextLimits, SilenceAfterTheHeadersKeepsWhatArrived) {
    HttpSettings settings = ScopedHttpSettings::quick();
    settings.total_timeout_ms = 300;
    ScopedHttpSettings small(settings);
    RawServer raw([](const RawRequest&) {
        return RawReply::send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst");
    });
    raw.start();
    EXPECT_EQ(fetch_text(raw.url("/")), "first");
}

TEST_F(NetTest, DroppedConnectionKeepsTheBytesRead) {
    const PageReply page = fetch_text(PageRequest{.url = server_.url("/drop")});
    EXPECT_EQ(page.body, std::string(100, 'd'));
    EXPECT_TRUE(page.headers.starts_with("HTTP/1.1 200 OK\r\n"));
}

TEST(FetchTextLimits, ConnectionClosedWithoutAnswerIsAFailure) {
    ScopedHttpSettings quick(ScopedHttpSettings::quick());
    RawServer raw([](const RawRequest&) { return RawReply::drop(); });
    raw.start();
    EXPECT_EQ(fetch_text(raw.url("/")), "");
    EXPECT_EQ(fetch_text("http://127.0.0.1:" + std::to_string(closed_port()) + "/"), "");
}

TEST_F(NetTest, BodyIsCutAtTheCap) {
    HttpSettings settings = ScopedHttpSettings::quick();
    settings.max_body_bytes = 1000;
    ScopedHttpSettings small(settings);
    EXPECT_EQ(fetch_text(server_.url("/sized?bytes=999")), std::string(999, 'x'));
    EXPECT_EQ(fetch_text(server_.url("/sized?bytes=1000")), std::string(1000, 'x'));
    EXPECT_EQ(fetch_text(server_.url("/sized?bytes=5000")), std::string(1000, 'x'));
}

TEST_F(NetTest, DefaultCapIs16MegabytesOfDecodedBody) {
    EXPECT_EQ(http_settings().max_body_bytes, 16u << 20);
    // Compressed on the wire to a few kilobytes; the cap counts what it decodes to.
    const Bytes page = fetch_text(server_.url("/sized?bytes=" + std::to_string(17 << 20)));
    EXPECT_EQ(page.size(), 16u << 20);
}

TEST_F(NetTest, CompressedAnswerIsDecoded) {
    const PageReply page = fetch_text(PageRequest{.url = server_.url("/sized?bytes=100000")});
    EXPECT_EQ(page.body, std::string(100000, 'x'));
    EXPECT_NE(page.headers.find("Content-Encoding: "), std::string::npos) << page.headers;
    EXPECT_FALSE(server_.last_request().header("Accept-Encoding").empty());
}

TEST(FetchTextLimits, DefaultsBoundEveryRequest) {
    const HttpSettings defaults;
    EXPECT_EQ(defaults.connect_timeout_ms, 60000);
    EXPECT_EQ(defaults.receive_timeout_ms, 30000);
    EXPECT_EQ(defaults.total_timeout_ms, 300000);
    EXPECT_EQ(defaults.max_redirects, 10);
}

TEST(FetchTextLimits, ZeroTimeOutsKeepTheirBounds) {
    HttpSettings zero;
    zero.connect_timeout_ms = 0;
    zero.receive_timeout_ms = -1;
    zero.total_timeout_ms = 0;
    ScopedHttpSettings settings(zero);
    EXPECT_EQ(http_settings().connect_timeout_ms, 60000);
    EXPECT_EQ(http_settings().receive_timeout_ms, 30000);
    EXPECT_EQ(http_settings().total_timeout_ms, 300000);
}

TEST(FetchTextLimits, EndlessHeadersAreAFailure) {
    ScopedHttpSettings quick(ScopedHttpSettings::quick());
    RawServer raw([](const RawRequest&) {
        std::string headers;
        for (int i = 0; headers.size() < (2u << 20); ++i) {
            headers += "X-Filler-" + std::to_string(i) + ": " + std::string(1000, 'f') + "\r\n";
        }
        return RawReply::http("200 OK", "body", headers);
    });
    raw.start();
    const PageReply page = fetch_text(PageRequest{.url = raw.url("/")});
    EXPECT_EQ(page.body, "");
    EXPECT_TRUE(page.headers.empty()) << page.headers.size() << " bytes of headers";
}

TEST(FetchTextLimits, NoWebUrlFailsAtOnce) {
    for (const char* url : {"", "ftp://127.0.0.1/", "127.0.0.1/page", "http://127.0.0.1:0/"}) {
        const PageReply page = fetch_text(PageRequest{.url = url});
        EXPECT_EQ(page.body, "") << url;
        EXPECT_EQ(page.headers, "") << url;
    }
}

} // namespace
