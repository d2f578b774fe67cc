#pragma once
// The crawl with several requests in flight (setting crawl_connections above 1): pending rows are
// taken in id order as connections come free, each finished page's links are stored in one write
// with the pages still in hand, and the crawl ends with the URLs and the table of the sequential
// crawl (its rows in another order). A page answered 429 or 503 goes again after its Retry-After
// and leaves the crawl one connection. A stop press, Ctrl-C or closing sends no new request and
// ends it once the requests in flight have finished.
#include "crawler/crawl/crawl_policy.h"
#include "crawler/crawl/crawl_urls.h"
#include "crawler/crawl/run_context.h"

namespace sitecrawler {

struct ConcurrentCrawlStart {
    TextList first_pages;        // fetched first: the start URL, or the pages in hand of a run
    long long pages_fetched = 0; // counted against the page cap
};

// False when the database stopped opening.
bool crawl_concurrently(RunContext& run, CrawlUrls& urls, const CrawlPolicy& policy,
                        int connections, ConcurrentCrawlStart start);

// The pages in hand as the run record keeps them: one URL a line.
Text pages_in_hand_text(const TextList& pages);
TextList pages_in_hand(const Text& text);

} // namespace sitecrawler
