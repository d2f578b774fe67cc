// The process-wide state behind every request: proxy choice, the environment left out, threads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "common/net/http.h"
#include "net_fixture.h"
#include "tests/servers/raw_server.h"
#include "tests/servers/test_ca.h"

namespace {

TEST_F(NetTest, ProxyCarriesHttpRequests) {
    // The raw server answers "ok" by itself and forwards nothing, so the body tells who answered:
    // "ok" for the proxy, the HTML page for server_.
    RawServer proxy;
    proxy.start();
    const std::string proxy_address = "127.0.0.1:" + std::to_string(proxy.port());
    EXPECT_EQ(
        fetch_text({.url = server_.url("/page"), .use_proxy = true, .proxy = proxy_address}).body,
        "ok");
    // A request made through an HTTP proxy names the full URL in its request line, where a direct
    // one has just the path.
    EXPECT_EQ(proxy.last_request().lines().front(), "GET " + server_.url("/page") + " HTTP/1.1");
    EXPECT_EQ(server_.request_count(), 0u);
    EXPECT_EQ(
        fetch_plain_text({.url = server_.url("/page"), .use_proxy = true, .proxy = proxy_address})
            .body,
        "ok");
    EXPECT_EQ(proxy.requests().size(), 2u);
    // Without the flag the address is not used.
    fetch_text({.url = server_.url("/page"), .proxy = proxy_address});
    // The count goes from 0 to 1, so this last fetch went straight to the server.
    EXPECT_EQ(server_.request_count(), 1u);
}

TEST(FetchTextSession, HttpsGoesDirectEvenWithTheProxyFlag) {
    TestCa ca;
    TestServer server(ca);
    add_common_pages(server);
    server.start();
    RawServer proxy;
    proxy.start();
    HttpSettings settings = ScopedHttpSettings::quick();
    // The server's certificate comes from the test CA. Without this setting the fetch would fail
    // verification and say nothing about the proxy.
    settings.ca_file = ca.ca_file().string();
    ScopedHttpSettings with_ca(settings);
    EXPECT_EQ(fetch_text({.url = server.url("/page"),
                          .use_proxy = true,
                          .proxy = "127.0.0.1:" + std::to_string(proxy.port())})
                  .body,
              "<html><body>page</body></html>");
    // The proxy log must be empty: not even a CONNECT for a tunnel was sent.
    EXPECT_TRUE(proxy.requests().empty());
}

TEST_F(NetTest, ProxyVariablesOfTheEnvironmentAreIgnored) {
    // Nothing listens on this port, so honouring any of the variables would make the requests fail
    // instead of returning the page.
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(closed_port());
    // libcurl reads this variable in lower case only; an upper-case HTTP_PROXY would prove
    // nothing.
    setenv("http_proxy", nowhere.c_str(), 1);
    setenv("HTTPS_PROXY", nowhere.c_str(), 1);
    setenv("ALL_PROXY", nowhere.c_str(), 1);
    // Both requests must run while the variables are set. The results are kept and checked after
    // the clean-up, so the variables do not leak into later tests.
    const Bytes page = fetch_text(server_.url("/page"));
    const int status = request_status(server_.url("/page"));
    unsetenv("http_proxy");
    unsetenv("HTTPS_PROXY");
    unsetenv("ALL_PROXY");
    EXPECT_EQ(page, "<html><body>page</body></html>");
    EXPECT_EQ(status, 200);
}

TEST_F(NetTest, ThreadsShareTheCookieStoreAndRunAtOnce) {
    // The cookie enters the process store on this thread, before the others start; they can echo
    // it only if they read the same store.
    fetch_text(server_.url("/cookies/set?shared_by_threads=1"));
    constexpr int thread_count = 4;
    constexpr int per_thread = 25;
    // Each thread writes to its own element, so no lock is needed, and the vector is read only
    // after the joins.
    std::vector<int> good(thread_count, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([this, t, &good] {
            for (int i = 0; i < per_thread; ++i) {
                // The comparison adds 1 for each right answer, so a slot reaches 25 only if all of
                // its thread's fetches carried the cookie.
                good[t] += fetch_text(server_.url("/cookies/echo")) == "shared_by_threads=1";
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(good, std::vector<int>(thread_count, per_thread));
    // The store outlives this test, and a cookie left in it would show up in the echo checks of
    // others.
    fetch_text(server_.url("/cookies/delete?name=shared_by_threads"));
}

TEST(FetchTextSession, LineBreakInTheUrlSendsNothing) {
    ScopedHttpSettings quick(ScopedHttpSettings::quick());
    RawServer raw;
    raw.start();
    // The URL is refused before any request is sent: the caller gets an empty body and the
    // server's log stays empty.
    EXPECT_EQ(fetch_text(raw.url("/a\r\nX-Injected: 1")), "");
    EXPECT_TRUE(raw.requests().empty());
}

TEST(FetchTextSession, StoredModeCookieTextCannotAddALine) {
    ScopedHttpSettings quick(ScopedHttpSettings::quick());
    RawServer raw;
    raw.start();
    fetch_text({.url = raw.url("/"), .cookies = "a=1\r\nX-Injected: 1"});
    // The check is that the text does not begin a header line of its own; it makes no demand on
    // what becomes of the rest of the cookie text.
    EXPECT_EQ(raw.last_request().head.find("\r\nX-Injected"), std::string::npos);
}

} // namespace
