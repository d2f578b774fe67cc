#pragma once
// Up to N page GETs in flight at once on one libcurl multi handle, driven from the calling
// thread (no thread of its own). Each request is the one fetch_plain_bytes sends, with the same
// options, limits, trust and process-wide share (cookies, DNS, TLS sessions); each result is
// what fetch_plain_bytes would give for it, unless a redirect rule decides which redirects count.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/net/curl_share.h"
#include "common/net/curl_transfer.h"
#include "common/text/text.h"

// One redirect the fetcher followed: the answer's status and the absolute address its Location
// named.
struct RedirectHop {
    long status = 0;
    Text location;
    bool operator==(const RedirectHop&) const = default;
};

struct FetchedPage {
    std::uint64_t tag = 0; // the caller's, as given to add()
    Text url;              // as given to add()
    long status = 0;       // of the last response (after redirects); 0 when none came
    Text headers;          // the raw headers of that response
    Bytes body; // as fetch_plain_bytes: raw bytes, at most the body cap; empty on failure
    bool answered = false;      // a response came (its body may still be empty)
    Text final_url;             // the address that response came from: url, or a redirect's target
    bool redirect_left = false; // that response is a redirect the fetcher did not follow
    // Under a redirect rule: the redirects followed, in order, and whether the last answer's
    // Location named an address of the chain again (a loop, not followed).
    std::vector<RedirectHop> hops;
    bool redirect_loop = false;
    // From the first request of the chain to the first byte of the last response, and to its
    // end, in milliseconds.
    long long first_byte_ms = 0;
    long long total_ms = 0;
};

class ConcurrentFetcher {
public:
    // The longest single wait for network activity: keep_going is asked at least this often.
    static constexpr int poll_ms = 50;

    // How a URL becomes a request (nothing: the URL is never requested) and the cookie store the
    // handles use: by default fetch_plain_bytes's.
    using RequestBuilder = std::function<std::optional<TransferRequest>(const Text& url)>;

    // Whether a redirect from the request of `url` (as given to add()) is followed to `target`,
    // the absolute address its Location names.
    using RedirectRule = std::function<bool(const Text& url, const Text& target)>;

    explicit ConcurrentFetcher(int connections); // clamped to 1..max_requests_in_flight
    ConcurrentFetcher(int connections, RequestBuilder build, CookieMode cookies);
    ~ConcurrentFetcher(); // ends every transfer (cancel_all)
    ConcurrentFetcher(const ConcurrentFetcher&) = delete;
    ConcurrentFetcher& operator=(const ConcurrentFetcher&) = delete;

    // From now on libcurl follows no redirect: the fetcher follows them itself, one hop at a time,
    // where `rule` allows. A 301, 302, 303, 307 or 308 answer whose Location the rule allows is
    // followed by a GET under the same tag, at most the settings' max_redirects hops and never to
    // an address of the same chain again; any other answer, a redirect not followed included
    // (redirect_left), is the result as it came.
    void follow_redirects_where(RedirectRule rule);

    // Queues a GET of `url`; it starts at once when a connection is free, else in order.
    void add(Text url, std::uint64_t tag);
    // One turn of the multi handle without waiting: the requests added go out now (on a kept
    // connection, or a new one is begun); what finishes meanwhile waits for next().
    void send_added();
    // The next finished request, in the order they finish. Waits at most wait_ms_max for one,
    // asking keep_going before each wait. Nothing when that time passed, when none is queued or
    // in flight (idle()), or when keep_going() returned false; the transfers stay meanwhile.
    std::optional<FetchedPage> next(int wait_ms_max, const std::function<bool()>& keep_going);

    std::size_t in_flight() const; // transfers running, never more than the connections
    std::size_t queued() const;    // added, not started yet
    bool idle() const;             // nothing queued, running or finished but not yet taken
    // Ends every running transfer and forgets the queued and the finished ones.
    void cancel_all();

private:
    struct Slot;

    void start_queued();
    void start(Slot& slot, Text url, std::uint64_t tag);
    // The request of `address` begun on `slot`; false when it cannot start.
    bool begin_transfer(Slot& slot, const Text& address);
    // Whether the answer of `slot` is a redirect followed now, on the same slot.
    bool follow_redirect(Slot& slot, const TransferResult& result);
    void perform();
    void take_done();
    void finish(Slot& slot, CURLcode code);
    void fail_running();

    RequestBuilder build_;
    RedirectRule redirect_rule_;
    CookieMode cookies_ = CookieMode::stored;
    MultiHandle multi_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::deque<std::pair<Text, std::uint64_t>> queue_;
    std::deque<FetchedPage> finished_;
};
