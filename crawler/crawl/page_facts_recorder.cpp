#include "crawler/crawl/page_facts_recorder.h"

#include "crawler/crawl/host.h"
#include "crawler/crawl/page_facts.h"

namespace sitecrawler {

PageFactsRecorder::PageFactsRecorder(UrlStore& store, const CrawlPolicy& policy,
                                     const CrawlUrls& urls, std::unordered_set<Text> sitemap_urls,
                                     bool on)
    : store_(store), policy_(policy), urls_(urls), sitemap_urls_(std::move(sitemap_urls)), on_(on) {
}

// A page's links count once each toward their targets, a link to itself not at all, and a page
// fetched again (the start page comes up once more as its pending row) only once.
void PageFactsRecorder::count_links(const Text& url, const TextList& links) {
    if (recorded_.contains(url))
        return;
    std::unordered_set<Text> targets;
    for (const Text& link : links) {
        Text target = normal_url(link);
        if (target == url || !targets.insert(target).second)
            continue;
        ++inlinks_[target];
        if (recorded_.contains(target))
            linked_since_.insert(std::move(target));
    }
}

void PageFactsRecorder::record(const Text& url, const FetchedPage& page, const TextList& links) {
    if (!on_)
        return;
    count_links(url, links);
    PageFacts facts = read_page_facts(page);
    facts.depth = urls_.depth_of(url);
    const auto inlinks = inlinks_.find(url);
    facts.inlinks = inlinks == inlinks_.end() ? 0 : inlinks->second;
    facts.robots_disallowed = policy_.robots_disallows(url_with_scheme(url));
    facts.in_sitemap = sitemap_urls_.contains(url);
    if (store_.facts().record(url, facts))
        recorded_.insert(url);
}

bool PageFactsRecorder::finish() {
    if (!on_)
        return true;
    UrlStore::WriteScope write(store_);
    for (const Text& url : linked_since_)
        store_.facts().set_inlinks(url, inlinks_[url]);
    if (!sitemap_urls_.empty())
        store_.facts().mark_orphans();
    return write.commit();
}

} // namespace sitecrawler
