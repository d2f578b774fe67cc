#pragma once
// The site pages of the analysis fetched ahead, on a thread of their own, while the engine's
// queries and their waits run: a row's page is then at hand when the row needs it, and the
// engine's waits, not the site, set the pace of the pass. Pages are only held in memory: nothing
// is recorded before its row is analysed.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "crawler/analysis/row_page.h"

namespace sitecrawler {

class PagePrefetch {
public:
    // At most `connections` GETs in flight (the crawl's connections to the site).
    explicit PagePrefetch(int connections);
    // Ends the GETs in flight and the thread at once.
    ~PagePrefetch();
    PagePrefetch(const PagePrefetch&) = delete;
    PagePrefetch& operator=(const PagePrefetch&) = delete;

    // The GET of `url` starts, unless it is asked or held already.
    void want(const Text& url);
    // The page of `url`, asked now when it was not wanted. Waits while `keep_going` is true
    // (asked at least every 50 ms); nothing when it turned false first.
    std::optional<RowPage> take(const Text& url, const std::function<bool()>& keep_going);
    // The page of a row that did not need it is dropped (when it comes, if it is in flight).
    void forget(const Text& url);
    // Pages asked or held and not yet taken or forgotten.
    std::size_t held() const;

private:
    void work();
    // The wants handed to `fetcher`; false when the prefetch is ending.
    bool hand_over(ConcurrentFetcher& fetcher);
    void keep(FetchedPage fetched);

    const int connections_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Text> wanted_;                          // not yet handed to the fetcher
    std::map<Text, std::optional<FetchedPage>> pages_; // nothing while in flight
    bool ending_ = false;
    std::thread worker_; // last: it starts once the rest is built
};

} // namespace sitecrawler
