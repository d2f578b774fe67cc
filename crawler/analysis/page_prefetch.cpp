#include "crawler/analysis/page_prefetch.h"

#include <chrono>

namespace sitecrawler {

namespace {
// The longest the thread waits on the network before it looks for new wants: a row's page is
// asked at the start of the row, and the engine's query that follows is short.
constexpr int want_poll_ms = 10;
constexpr auto take_poll = std::chrono::milliseconds(50);
} // namespace

PagePrefetch::PagePrefetch(int connections)
    : connections_(connections), worker_([this] { work(); }) {}

PagePrefetch::~PagePrefetch() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void PagePrefetch::want(const Text& url) {
    {
        const std::lock_guard lock(mutex_);
        if (!pages_.try_emplace(url).second)
            return;
        wanted_.push_back(url);
    }
    changed_.notify_all();
}

std::optional<RowPage> PagePrefetch::take(const Text& url,
                                          const std::function<bool()>& keep_going) {
    want(url);
    std::unique_lock lock(mutex_);
    for (;;) {
        auto found = pages_.find(url);
        if (found == pages_.end())
            return std::nullopt; // forgotten meanwhile: not this thread's doing
        if (found->second) {
            FetchedPage fetched = std::move(*found->second);
            pages_.erase(found);
            lock.unlock();
            return row_page_of(std::move(fetched));
        }
        if (!keep_going())
            return std::nullopt;
        changed_.wait_for(lock, take_poll);
    }
}

void PagePrefetch::forget(const Text& url) {
    const std::lock_guard lock(mutex_);
    pages_.erase(url);
}

std::size_t PagePrefetch::held() const {
    const std::lock_guard lock(mutex_);
    return pages_.size();
}

// The fetcher lives on this thread alone: libcurl's multi handle is not shared between threads.
void PagePrefetch::work() {
    ConcurrentFetcher fetcher(connections_, row_page_request, CookieMode::stored);
    follow_row_redirects(fetcher);
    while (hand_over(fetcher)) {
        std::optional<FetchedPage> fetched = fetcher.next(want_poll_ms, [] { return true; });
        if (fetched)
            keep(std::move(*fetched));
    }
}

bool PagePrefetch::hand_over(ConcurrentFetcher& fetcher) {
    std::unique_lock lock(mutex_);
    if (fetcher.idle())
        changed_.wait(lock, [this] { return ending_ || !wanted_.empty(); });
    if (ending_)
        return false;
    while (!wanted_.empty()) {
        fetcher.add(std::move(wanted_.front()), 0);
        wanted_.pop_front();
    }
    return true;
}

void PagePrefetch::keep(FetchedPage fetched) {
    {
        const std::lock_guard lock(mutex_);
        auto found = pages_.find(fetched.url);
        if (found == pages_.end() || found->second)
            return;
        found->second = std::move(fetched);
    }
    changed_.notify_all();
}

} // namespace sitecrawler
