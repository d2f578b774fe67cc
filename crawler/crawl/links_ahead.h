#pragma once
// The fetches of the one-connection crawl, on one libcurl multi handle of the crawl thread: the
// next page's request goes out before the page before it is stored, and its answer is read
// after. Still one request at a time, in the same order, on one kept connection, but the
// server's answer time no longer adds to the store's.
#include <optional>

#include "common/net/concurrent_fetcher.h"
#include "crawler/crawl/links.h"

namespace sitecrawler {

class LinksAhead {
public:
    // Its fetches follow redirects only within the site.
    explicit LinksAhead(RunContext& run);

    // Sends the request of `url`; one still in hand is ended first.
    void start(const Text& url);
    // The links of `url` (extract_links): its answer is that of the request sent for it, if
    // any; each further attempt is a request of its own.
    TextList links_of(const Text& url);
    // The status of the last answer that links_of took when it was a redirect off the site.
    std::optional<long> redirect_left() const { return redirect_left_; }

private:
    PageAnswer answer_of(const Text& url);

    RunContext& run_;
    ConcurrentFetcher fetcher_{1};
    std::optional<Text> in_hand_;        // the URL of the request sent and not yet read
    std::optional<FetchedPage> fetched_; // its answer, when it came at once
    std::optional<long> redirect_left_;
};

} // namespace sitecrawler
