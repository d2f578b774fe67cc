/*
 * Runs queued GETs on a fixed set of slots that share one multi handle; nothing moves unless the
 * caller calls in. An address goes from queue_ to a free slot, whose easy handle then joins
 * multi_. perform() collects the transfers libcurl reports done, and finish() either sends the
 * next hop on the same slot or puts a page in finished_, where next() takes it. A slot is busy
 * exactly while its transfer is set. The members have no lock, so one thread at a time may use a
 * fetcher.
 */
#include "common/net/concurrent_fetcher.h"

#include <algorithm>
#include <chrono>

#include "common/net/http.h"
#include "common/net/plain_request.h"
#include "common/net/response_headers.h"
#include "common/net/url_parts.h"

namespace {

// A request that cannot start is returned just like this: status 0, answered false, final_url
// empty. finish() fills in the rest for a transfer that ran.
FetchedPage unanswered(Text url, std::uint64_t tag) {
    FetchedPage page;
    page.tag = tag;
    page.url = std::move(url);
    return page;
}

bool is_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

// One connection: a handle made on first use and reused, as a thread's handle is, and the
// transfer it runs.
struct ConcurrentFetcher::Slot {
    // Declared before transfer so that it is destroyed after it: the transfer's destructor still
    // resets options on this handle.
    EasyHandle curl;
    // Must stay unchanged while transfer runs, because libcurl reads the POST data from it in
    // place.
    TransferRequest request;
    std::unique_ptr<PreparedTransfer> transfer; // set while it runs
    Text url;
    std::uint64_t tag = 0;
    TextList chain; // the addresses requested for url, the last one running
    std::vector<RedirectHop> hops;
    bool redirect_loop = false;
    long long hops_us = 0; // the time of the hops before the one running
};

ConcurrentFetcher::ConcurrentFetcher(int connections)
    : ConcurrentFetcher(
          connections, [](const Text& url) { return plain_request(PageRequest{.url = url}); },
          CookieMode::stored) {}

ConcurrentFetcher::ConcurrentFetcher(int connections, RequestBuilder build, CookieMode cookies)
    : build_(std::move(build)), cookies_(cookies), multi_(new_multi()) {
    // A count of 0 or below still gives one slot, so a queued request can always find its turn.
    const int count = std::clamp(connections, 1, max_requests_in_flight);
    for (int i = 0; i < count; ++i) {
        slots_.push_back(std::make_unique<Slot>());
    }
}

ConcurrentFetcher::~ConcurrentFetcher() {
    // Without this the slots would free their easy handles while these are still attached to
    // multi_, which is destroyed after slots_.
    cancel_all();
}

void ConcurrentFetcher::follow_redirects_where(RedirectRule rule) {
    // Read when a transfer begins: one already running keeps the redirect option it started with,
    // so set the rule before the first add().
    redirect_rule_ = std::move(rule);
}

void ConcurrentFetcher::add(Text url, std::uint64_t tag) {
    queue_.emplace_back(std::move(url), tag);
    start_queued();
}

void ConcurrentFetcher::send_added() {
    perform();
    start_queued();
}

std::optional<FetchedPage> ConcurrentFetcher::next(int wait_ms_max,
                                                   const std::function<bool()>& keep_going) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait_ms_max);
    // Asked before anything else, so a false answer leaves even an already finished page in
    // finished_ for a later call.
    while (keep_going()) {
        perform();
        // Comes before the look at finished_, because a request that fails to start puts its page
        // there at once.
        start_queued();
        if (!finished_.empty()) {
            FetchedPage page = std::move(finished_.front());
            finished_.pop_front();
            return page;
        }
        // Rounded up, so that a remaining 0.4 ms counts as 1 and does not end the wait early. With
        // 120 ms left the poll below lasts at most 50 ms, with 20 left at most 20.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // With nothing in flight the queue is empty too, since start_queued() leaves a slot free
        // only when the queue has run out.
        if (in_flight() == 0 || left <= 0) {
            return std::nullopt;
        }
        curl_multi_poll(multi_.get(), nullptr, 0,
                        static_cast<int>(std::min<long long>(left, poll_ms)), nullptr);
    }
    return std::nullopt;
}

std::size_t ConcurrentFetcher::in_flight() const {
    return static_cast<std::size_t>(std::count_if(
        slots_.begin(), slots_.end(), [](const auto& slot) { return slot->transfer != nullptr; }));
}

std::size_t ConcurrentFetcher::queued() const {
    return queue_.size();
}

bool ConcurrentFetcher::idle() const {
    return queue_.empty() && finished_.empty() && in_flight() == 0;
}

void ConcurrentFetcher::cancel_all() {
    for (auto& slot : slots_) {
        if (slot->transfer != nullptr) {
            // Detached first: resetting the transfer frees the buffers that a running handle would
            // still write to.
            curl_multi_remove_handle(multi_.get(), slot->curl.get());
            slot->transfer.reset();
        }
    }
    queue_.clear();
    finished_.clear();
}

// A request that cannot start (a URL the layer never requests, libcurl out of handles) is
// finished at once, unanswered, as fetch_plain_bytes gives it back empty.
void ConcurrentFetcher::start_queued() {
    for (auto& slot : slots_) {
        // A loop, because a failed start leaves the slot free: with one slot and two refused
        // addresses before a good one, both get their pages and the good one runs in the same
        // call.
        while (slot->transfer == nullptr && !queue_.empty()) {
            auto [url, tag] = std::move(queue_.front());
            queue_.pop_front();
            start(*slot, std::move(url), tag);
        }
    }
}

void ConcurrentFetcher::start(Slot& slot, Text url, std::uint64_t tag) {
    if (!begin_transfer(slot, url)) {
        finished_.push_back(unanswered(std::move(url), tag));
        return;
    }
    // Copied before url is moved away below; the chain thus holds one address more than there are
    // hops.
    slot.chain = {url};
    slot.hops.clear();
    slot.redirect_loop = false;
    slot.hops_us = 0;
    slot.url = std::move(url);
    slot.tag = tag;
}

bool ConcurrentFetcher::begin_transfer(Slot& slot, const Text& address) {
    // Asked for redirect targets as well as first addresses, so an address the builder refuses is
    // not reached through a redirect either.
    std::optional<TransferRequest> request = build_(address);
    if (slot.curl == nullptr) {
        slot.curl = shared_handle(cookies_);
    }
    if (!request || slot.curl == nullptr || multi_ == nullptr) {
        return false;
    }
    // Stored in the slot before the transfer is prepared, as the handle's options will point into
    // it.
    slot.request = std::move(*request);
    if (redirect_rule_) {
        slot.request.follow_redirects = false;
    }
    auto transfer = std::make_unique<PreparedTransfer>(slot.curl.get(), slot.request);
    if (!transfer->ready() || curl_multi_add_handle(multi_.get(), slot.curl.get()) != CURLM_OK) {
        return false;
    }
    // Set only once libcurl has accepted the handle; after a failure above, the slot still counts
    // as free.
    slot.transfer = std::move(transfer);
    return true;
}

// The hop goes out on the slot's own handle, so that it keeps the connection and the place of
// the request among those in flight.
bool ConcurrentFetcher::follow_redirect(Slot& slot, const TransferResult& result) {
    // The chain includes the first address: with max_redirects 2, sizes 1 and 2 pass and size 3
    // stops, which makes two hops.
    if (!redirect_rule_ || !result.answered || !is_redirect(result.status) ||
        slot.chain.size() > static_cast<std::size_t>(http_settings().max_redirects)) {
        return false;
    }
    const std::optional<UrlParts> current = split_url(slot.chain.back());
    const Text target =
        current ? resolve_location(*current, response_header(result.headers, "Location")) : Text();
    // Checked before the rule is asked, so a loop is marked even where the rule would have refused
    // the target.
    if (!target.empty() &&
        std::find(slot.chain.begin(), slot.chain.end(), target) != slot.chain.end()) {
        slot.redirect_loop = true;
        return false;
    }
    // When the rule refuses or the hop cannot start, finish() returns the redirect answer itself,
    // with redirect_left set.
    if (target.empty() || !redirect_rule_(slot.url, target) || !begin_transfer(slot, target)) {
        return false;
    }
    slot.chain.push_back(target);
    slot.hops.push_back({result.status, target});
    slot.hops_us += result.total_us;
    return true;
}

void ConcurrentFetcher::perform() {
    // Also keeps a null multi_ away from libcurl, since no transfer can start without one.
    if (in_flight() == 0) {
        return;
    }
    int running = 0;
    if (curl_multi_perform(multi_.get(), &running) != CURLM_OK) {
        fail_running();
        return;
    }
    take_done();
}

void ConcurrentFetcher::take_done() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // The message is gone once its handle leaves the multi handle.
        CURL* const curl = message->easy_handle;
        const CURLcode code = message->data.result;
        for (auto& slot : slots_) {
            if (slot->transfer != nullptr && slot->curl.get() == curl) {
                finish(*slot, code);
                break;
            }
        }
    }
}

void ConcurrentFetcher::finish(Slot& slot, CURLcode code) {
    // The handle must leave the multi handle before its options change and before a hop can add it
    // again.
    curl_multi_remove_handle(multi_.get(), slot.curl.get());
    TransferResult result = slot.transfer->finish(code);
    slot.transfer.reset();
    if (follow_redirect(slot, result)) {
        return;
    }
    FetchedPage page = unanswered(std::move(slot.url), slot.tag);
    page.answered = result.answered;
    page.status = result.status;
    page.headers = std::move(result.headers);
    page.body = std::move(result.body);
    page.final_url = slot.chain.back();
    page.redirect_left = redirect_rule_ && result.answered && is_redirect(result.status);
    page.hops = std::move(slot.hops);
    page.redirect_loop = slot.redirect_loop;
    // Summed in microseconds before dividing: hops of 120000 and a first byte at 45600 give 165
    // ms.
    page.first_byte_ms = (slot.hops_us + result.first_byte_us) / 1000;
    page.total_ms = (slot.hops_us + result.total_us) / 1000;
    finished_.push_back(std::move(page));
}

// libcurl could not go on (out of memory): each transfer ends with what it had.
void ConcurrentFetcher::fail_running() {
    for (auto& slot : slots_) {
        if (slot->transfer != nullptr) {
            // With this code, an answer whose headers were complete keeps the body read so far,
            // marked as cut; any other becomes unanswered with status 0.
            finish(*slot, CURLE_FAILED_INIT);
        }
    }
}
