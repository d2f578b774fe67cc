#pragma once
// The page facts of one crawl (page_facts.h), recorded in each page's own write: what the answer
// holds, with the page's depth, whether robots.txt disallows it and whether a sitemap lists it.
// Inlinks are counted as pages are stored; a page stored before some of its linkers gets its
// count, and the sitemap pages no crawled page links to their orphan mark, at the crawl's end.
#include <unordered_map>
#include <unordered_set>

#include "common/net/concurrent_fetcher.h"
#include "crawler/crawl/crawl_policy.h"
#include "crawler/crawl/crawl_urls.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

class PageFactsRecorder {
public:
    // Records nothing unless `on` (setting page_facts). `sitemap_urls` as normal_url writes them.
    PageFactsRecorder(UrlStore& store, const CrawlPolicy& policy, const CrawlUrls& urls,
                      std::unordered_set<Text> sitemap_urls, bool on);

    // Inside the write that stores `url`'s answer and its stored `links`.
    void record(const Text& url, const FetchedPage& page, const TextList& links);
    // The counts of pages linked after they were stored, and the orphans; false when the write
    // did not hold.
    bool finish();

private:
    void count_links(const Text& url, const TextList& links);

    UrlStore& store_;
    const CrawlPolicy& policy_;
    const CrawlUrls& urls_;
    std::unordered_set<Text> sitemap_urls_;
    bool on_;
    std::unordered_map<Text, long long> inlinks_;
    std::unordered_set<Text> recorded_;
    std::unordered_set<Text> linked_since_; // recorded pages linked after their record
};

} // namespace sitecrawler
