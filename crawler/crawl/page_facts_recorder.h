#pragma once
// The page facts of one crawl (page_facts.h), recorded in each page's own write: what the answer
// holds, with the page's depth, whether robots.txt disallows it and whether a sitemap lists it.
// Inlinks are counted as pages are stored (crawl_urls.h); the links to a page found after its
// record are added to its count at the crawl's end (a continued crawl adds its own to those
// recorded before), and then the sitemap pages that no crawled page links to are marked orphan.
#include <memory>
#include <optional>
#include <unordered_set>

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
    // `missing_page` is setting soft_404_pattern (GBK).
    PageFactsRecorder(UrlStore& store, const CrawlPolicy& policy, CrawlUrls& urls,
                      std::unordered_set<Text> sitemap_urls, const CrawlLimits& limits,
                      const Text& missing_page);

    // The answer of a page as it comes: its facts are read meanwhile.
    void read(const std::shared_ptr<const FetchedPage>& page);
    // An answer that is not stored (the page is asked for again).
    void forget(const FetchedPage& page);
    // Inside the write that stores `page`, the answer of `url`, and its stored `links` (as
    // normal_url writes them).
    void record(const Text& url, const FetchedPage& page, const TextList& links);
    // The counts of pages linked after they were stored, and the orphans; false when the write
    // did not hold.
    bool finish();

private:
    UrlStore& store_;
    const CrawlPolicy& policy_;
    CrawlUrls& urls_;
    std::unordered_set<Text> sitemap_urls_;
    bool on_;
    RegexPattern missing_page_;             // soft_404_pattern, compiled for the run
    std::optional<PageFactsReader> reader_; // when on
};

} // namespace sitecrawler
