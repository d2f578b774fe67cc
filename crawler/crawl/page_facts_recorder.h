#pragma once
// The page facts of one crawl (page_facts.h), recorded in the transaction of each page's own write
// (page_writes.h), just before it commits: what the answer holds, with the page's depth, whether
// robots.txt disallows it and whether a sitemap lists it. Taken together, the facts of a batch
// have been read meanwhile on the reading threads.
// Inlinks are counted as pages are stored (crawl_urls.h); the links to a page found after its
// record are added to its count at the crawl's end (a continued crawl adds its own to those
// recorded before), and then the sitemap pages that no crawled page links to are marked orphan.
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "common/net/concurrent_fetcher.h"
#include "common/text/regex.h"
#include "crawler/crawl/crawl_policy.h"
#include "crawler/crawl/crawl_urls.h"
#include "crawler/crawl/page_facts_reader.h"
#include "crawler/crawl/run_settings.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

class PageFactsRecorder {
public:
    // Records nothing unless `limits.page_facts`. `sitemap_urls` as normal_url writes them;
    // `missing_page` is setting soft_404_pattern (GBK). `many_pages_a_write`: the crawl writes
    // several pages a transaction, so its reading threads are woken for several at a time.
    PageFactsRecorder(UrlStore& store, const CrawlPolicy& policy, CrawlUrls& urls,
                      std::unordered_set<Text> sitemap_urls, const CrawlLimits& limits,
                      const Text& missing_page, bool many_pages_a_write);

    // The answer of a page as it comes: its facts are read meanwhile.
    void read(const std::shared_ptr<const FetchedPage>& page);
    // An answer that is not stored (the page is asked for again).
    void forget(const FetchedPage& page);
    // Inside the write that stores `page`, the answer of `url`, and its stored `links` (as
    // normal_url writes them): counted now, written by flush.
    void record(const Text& url, const FetchedPage& page, const TextList& links);
    // Writes the facts of the pages recorded since the last flush, before their write commits.
    void flush();
    // The counts of pages linked after they were stored, and the orphans; false when the write
    // did not hold.
    bool finish();

private:
    // What the crawl knows of a recorded page when it stores it; the rest comes from the reader.
    struct Recorded {
        Text url;
        std::uint64_t tag;
        int depth;
        long long inlinks;
        bool robots_disallowed;
        bool in_sitemap;
    };

    UrlStore& store_;
    const CrawlPolicy& policy_;
    CrawlUrls& urls_;
    std::unordered_set<Text> sitemap_urls_;
    bool on_;
    RegexPattern missing_page_;             // soft_404_pattern, compiled for the run
    std::optional<PageFactsReader> reader_; // when on
    std::vector<Recorded> unwritten_;
};

} // namespace sitecrawler
