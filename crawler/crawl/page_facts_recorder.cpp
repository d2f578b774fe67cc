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
        Inlinks& counted = inlinks_[std::move(target)];
        ++counted.all;
        ++counted.unstored;
    }
}

void PageFactsRecorder::record(const Text& url, const FetchedPage& page, const TextList& links) {
    if (!on_)
        return;
    count_links(url, links);
    PageFacts facts = read_page_facts(page);
    facts.depth = urls_.depth_of(url);
    Inlinks& inlinks = inlinks_[url];
    facts.inlinks = inlinks.all;
    facts.robots_disallowed = policy_.robots_disallows(url_with_scheme(url));
    facts.in_sitemap = sitemap_urls_.contains(url);
    if (store_.facts().record(url, facts)) {
        recorded_.insert(url);
        inlinks.unstored = 0;
    }
}

bool PageFactsRecorder::finish() {
    if (!on_)
        return true;
    UrlStore::WriteScope write(store_);
    for (const auto& [url, inlinks] : inlinks_)
        if (inlinks.unstored > 0)
            store_.facts().add_inlinks(url, inlinks.unstored);
    // Also in a continued crawl, whose pages recorded before it were listed with their sitemaps.
    store_.facts().mark_orphans();
    return write.commit();
}

} // namespace sitecrawler
