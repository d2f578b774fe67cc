#pragma once
// The crawl's page loop, with one request in flight or several (setting crawl_connections):
// pending rows are taken in id order as connections come free, and a page counts as in hand
// until its links are stored. Each answered page is stored in one write with the taking of the
// next pages, whose requests go out before that write commits, so that the site's answer time
// overlaps the store's. With one connection the pages go one at a time, in id order. The crawl
// ends with the same URLs and table whatever the connections (its rows in another order). A page
// answered 429 or 503 goes again after its Retry-After and leaves the crawl one connection. A
// stop press or Ctrl-C takes no new page and ends the crawl once the pages in hand are stored;
// closing asks no page again either.
#include <unordered_set>

#include "crawler/crawl/crawl_policy.h"
#include "crawler/crawl/crawl_urls.h"
#include "crawler/crawl/run_context.h"

namespace sitecrawler {

struct CrawlStart {
    TextList first_pages;        // fetched first: the start URL, or the pages in hand of a run
    long long pages_fetched = 0; // counted against the page cap
    std::unordered_set<Text> sitemap_urls{}; // the pages the sitemaps list (normal_url)
};

// False when the database stopped opening or writing.
bool crawl_pages(RunContext& run, CrawlUrls& urls, const CrawlPolicy& policy, CrawlStart start);

// The pages in hand as the run record keeps them: one URL a line.
Text pages_in_hand_text(const TextList& pages);
TextList pages_in_hand(const Text& text);

} // namespace sitecrawler
