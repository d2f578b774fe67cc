// Page GETs in flight together: how many at once, results equal to fetch_plain_bytes, stop and
// cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "common/net/concurrent_fetcher.h"
#include "common/net/http.h"
#include "net_fixture.h"

namespace {

// /held?n=N: requests held in groups of `group` in order of arrival. A group is let go once all
// of it has arrived and the test calls release_arrived_groups(), so its pages come back only
// when `group` requests were in flight together. One held for 5 s answers "held too long".
class HeldPages {
public:
    HeldPages(TestServer& server, int group) : group_(group) {
        server.http().Get("/held",
                          [this](const httplib::Request& request, httplib::Response& response) {
                              hold(request, response);
                          });
    }

    void release_arrived_groups() {
        {
            std::lock_guard lock(mutex_);
            released_groups_ = arrived_ / group_;
        }
        let_go_.notify_all();
    }
    int most_inside() const {
        std::lock_guard lock(mutex_);
        return most_inside_;
    }
    std::vector<std::string> arrival_order() const {
        std::lock_guard lock(mutex_);
        return arrival_order_;
    }

private:
    void hold(const httplib::Request& request, httplib::Response& response) {
        std::unique_lock lock(mutex_);
        const int index = arrived_++;
        arrival_order_.push_back(request.target);
        most_inside_ = std::max(most_inside_, ++inside_);
        const bool let_go = let_go_.wait_for(lock, std::chrono::seconds(5),
                                             [&] { return released_groups_ > index / group_; });
        --inside_;
        response.set_content(let_go ? "let go" : "held too long", "text/plain");
    }

    const int group_;
    mutable std::mutex mutex_;
    std::condition_variable let_go_;
    int arrived_ = 0;
    int released_groups_ = 0;
    int inside_ = 0;
    int most_inside_ = 0;
    std::vector<std::string> arrival_order_;
};

// Every page of the fetcher by tag, until it is idle (at most 20 waits of a second).
std::map<std::uint64_t, FetchedPage> drain(ConcurrentFetcher& fetcher,
                                           const std::function<bool()>& keep_going) {
    std::map<std::uint64_t, FetchedPage> pages;
    for (int wait = 0; wait < 20 && !fetcher.idle(); ++wait) {
        while (std::optional<FetchedPage> page = fetcher.next(1000, keep_going)) {
            pages[page->tag] = std::move(*page);
        }
    }
    return pages;
}

const auto always = [] { return true; };

TEST(ConcurrentFetcher, RunsExactlyItsConnectionCountAtOnce) {
    struct Case {
        int connections;
        int pages;
    };
    for (const Case& c : {Case{1, 3}, Case{4, 8}}) {
        SCOPED_TRACE(c.connections);
        ScopedHttpSettings quick(ScopedHttpSettings::quick());
        TestServer server;
        HeldPages held(server, c.connections);
        server.start();
        ConcurrentFetcher fetcher(c.connections);
        std::vector<std::string> targets;
        for (int n = 0; n < c.pages; ++n) {
            targets.push_back("/held?n=" + std::to_string(n));
            fetcher.add(server.url(targets.back()), static_cast<std::uint64_t>(n));
        }
        std::size_t most_in_flight = 0;
        const auto pages = drain(fetcher, [&] {
            most_in_flight = std::max(most_in_flight, fetcher.in_flight());
            held.release_arrived_groups();
            return true;
        });

        ASSERT_EQ(pages.size(), static_cast<std::size_t>(c.pages));
        for (const auto& [tag, page] : pages) {
            EXPECT_EQ(page.url, server.url(targets[tag]));
            EXPECT_EQ(page.status, 200);
            EXPECT_EQ(page.body, "let go");
        }
        EXPECT_EQ(held.most_inside(), c.connections);
        EXPECT_EQ(most_in_flight, static_cast<std::size_t>(c.connections));
        if (c.connections == 1) {
            EXPECT_EQ(held.arrival_order(), targets); // one after the other, in order
        }
    }
}

TEST(ConcurrentFetcher, ConnectionsAreClampedTo1Through32) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
    for (const auto& [asked, running] : {std::pair{0, 1}, {1, 1}, {32, 32}, {100, 32}}) {
        SCOPED_TRACE(asked);
        ConcurrentFetcher fetcher(asked);
        for (int n = 0; n < 40; ++n) {
            fetcher.add(refused, static_cast<std::uint64_t>(n));
        }
        EXPECT_EQ(fetcher.in_flight(), static_cast<std::size_t>(running));
        EXPECT_EQ(fetcher.queued(), static_cast<std::size_t>(40 - running));
    }
}

TEST_F(NetTest, EachResultIsWhatFetchPageBytesGives) {
    HttpSettings settings = ScopedHttpSettings::quick();
    settings.max_body_bytes = 1000;
    settings.total_timeout_ms = 300;
    ScopedHttpSettings small(settings);
    const struct {
        std::string url;
        long status; // 0: no answer
    } cases[] = {
        {server_.url("/page"), 200},
        {server_.url("/redirect/302?to=/page"), 200},
        {server_.url("/status/404"), 404},
        {server_.url("/sized?bytes=5000"), 200}, // cut at the cap
        {server_.url("/utf8"), 200},             // raw bytes, not converted
        {server_.url("/drop"), 200},             // broken off, what arrived is kept
        {server_.url("/loop"), 0},               // too many redirects
        {server_.url("/silent"), 0},             // the total time-out
        {"http://127.0.0.1:" + std::to_string(closed_port()) + "/", 0},
        {"ftp://127.0.0.1/", 0},
    };
    constexpr std::size_t count = std::size(cases);
    ConcurrentFetcher fetcher(3);
    // Twice over, so that every connection is reused after a failure, a cap and a time-out.
    for (std::size_t tag = 0; tag < 2 * count; ++tag) {
        fetcher.add(cases[tag % count].url, tag);
    }
    const auto pages = drain(fetcher, always);

    ASSERT_EQ(pages.size(), 2 * count);
    for (const auto& [tag, page] : pages) {
        const auto& expected = cases[tag % count];
        SCOPED_TRACE(expected.url);
        EXPECT_EQ(page.url, expected.url);
        EXPECT_EQ(page.status, expected.status);
        EXPECT_EQ(page.answered, expected.status != 0);
        EXPECT_EQ(page.body, fetch_plain_bytes(expected.url));
    }
    EXPECT_EQ(pages.at(3).body.size(), 1000u);
    EXPECT_EQ(pages.at(5).body, std::string(100, 'd'));
}

// With a redirect rule the fetcher follows redirects itself, hop by hop, only where the rule
// allows (here: anywhere but /sized), at most max_redirects hops and never in a circle; a redirect
// it does not follow is the result as it came, and its target is never asked.
TEST_F(NetTest, FollowsRedirectsItselfOnlyWhereTheRuleAllows) {
    HttpSettings settings = ScopedHttpSettings::quick();
    settings.max_redirects = 10;
    ScopedHttpSettings limited(settings);
    const std::string page = server_.url("/page");
    const struct {
        std::string url;
        long status;
        std::string final_url;
        bool redirect_left;
    } cases[] = {
        {server_.url("/redirect/302?to=/page"), 200, page, false},
        {server_.url("/redirect/308?to=") + page, 200, page, false},
        {server_.url("/chain/3"), 200, server_.url("/chain/0"), false},
        {server_.url("/redirect/301?to=/sized"), 301, server_.url("/redirect/301?to=/sized"), true},
        {server_.url("/chain/12"), 301, server_.url("/chain/2"), true},
        {server_.url("/loop"), 301, server_.url("/loop"), true},
        {server_.url("/status/404"), 404, server_.url("/status/404"), false},
    };
    std::vector<std::pair<std::string, std::string>> asked;
    ConcurrentFetcher fetcher(2);
    fetcher.follow_redirects_where([&asked](const Text& url, const Text& target) {
        asked.emplace_back(url, target);
        return target.find("/sized") == Text::npos;
    });
    for (std::size_t tag = 0; tag < std::size(cases); ++tag)
        fetcher.add(cases[tag].url, tag);
    const auto pages = drain(fetcher, always);

    ASSERT_EQ(pages.size(), std::size(cases));
    for (const auto& [tag, fetched] : pages) {
        const auto& expected = cases[tag];
        SCOPED_TRACE(expected.url);
        EXPECT_EQ(fetched.url, expected.url);
        EXPECT_EQ(fetched.status, expected.status);
        EXPECT_EQ(fetched.final_url, expected.final_url);
        EXPECT_EQ(fetched.redirect_left, expected.redirect_left);
    }
    EXPECT_EQ(pages.at(0).body, fetch_plain_bytes(page));
    EXPECT_EQ(pages.at(3).body, "redirect 301");
    for (const RecordedRequest& request : server_.requests())
        EXPECT_FALSE(request.target.starts_with("/sized")) << request.target;
    EXPECT_EQ(
        std::count(asked.begin(), asked.end(),
                   std::pair<std::string, std::string>{cases[2].url, server_.url("/chain/1")}),
        1);
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                            [](const auto& pair) { return pair.second.ends_with("/loop"); }),
              0);
}

TEST_F(NetTest, TheRequestOnTheWireIsFetchPageBytesOne) {
    fetch_plain_bytes(server_.url("/page"));
    const RecordedRequest single = server_.last_request();
    ConcurrentFetcher fetcher(2);
    fetcher.add(server_.url("/page"), 1);
    ASSERT_TRUE(fetcher.next(5000, always));
    const RecordedRequest concurrent = server_.last_request();
    EXPECT_EQ(concurrent.method, single.method);
    EXPECT_EQ(concurrent.target, single.target);
    EXPECT_EQ(concurrent.headers, single.headers);
    EXPECT_TRUE(concurrent.has_header("Referer"));
}

TEST_F(NetTest, CookiesAreTheProcessStore) {
    ConcurrentFetcher fetcher(2);
    fetcher.add(server_.url("/cookies/set?fetched_together=1"), 1);
    ASSERT_TRUE(fetcher.next(5000, always));
    EXPECT_EQ(fetch_plain_bytes(server_.url("/cookies/echo")), "fetched_together=1");

    fetch_plain_bytes(server_.url("/cookies/set?fetched_alone=2"));
    fetcher.add(server_.url("/cookies/echo"), 2);
    const std::optional<FetchedPage> echo = fetcher.next(5000, always);
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->body, "fetched_together=1; fetched_alone=2");
    fetch_plain_bytes(server_.url("/cookies/delete?name=fetched_together"));
    fetch_plain_bytes(server_.url("/cookies/delete?name=fetched_alone"));
}

TEST_F(NetTest, AStopLeavesTheTransfersAndCancelEndsThem) {
    ConcurrentFetcher fetcher(2);
    fetcher.add(server_.url("/silent"), 1);
    fetcher.add(server_.url("/silent"), 2);
    fetcher.add(server_.url("/page"), 3);
    bool stopped = false;
    int asked_after_stop = 0;
    // Stops once both silent requests have arrived, long before their time-out ends them.
    const auto until_both_arrived = [&] {
        asked_after_stop += stopped ? 1 : 0;
        stopped = stopped || server_.request_count() == 2;
        return !stopped;
    };
    EXPECT_FALSE(fetcher.next(60000, until_both_arrived));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(asked_after_stop, 0);
    EXPECT_EQ(fetcher.in_flight(), 2u);
    EXPECT_EQ(fetcher.queued(), 1u);
    EXPECT_FALSE(fetcher.next(0, always)); // no wait: nothing has finished

    fetcher.cancel_all();
    EXPECT_EQ(fetcher.in_flight(), 0u);
    EXPECT_EQ(fetcher.queued(), 0u);
    EXPECT_TRUE(fetcher.idle());
    EXPECT_FALSE(fetcher.next(60000, always)); // idle: at once

    fetcher.add(server_.url("/page"), 4);
    const std::optional<FetchedPage> page = fetcher.next(5000, always);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tag, 4u);
    EXPECT_EQ(page->body, "<html><body>page</body></html>");
    EXPECT_EQ(server_.request_count(), 3u); // the queued /page never went out
}

TEST_F(NetTest, AFetcherEndsWithTransfersInFlight) {
    {
        ConcurrentFetcher fetcher(1);
        fetcher.add(server_.url("/silent"), 1);
        EXPECT_FALSE(fetcher.next(5000, [&] { return server_.request_count() == 0; }));
        EXPECT_EQ(fetcher.in_flight(), 1u);
    }
    EXPECT_EQ(fetch_plain_bytes(server_.url("/page")), "<html><body>page</body></html>");
}

} // namespace
