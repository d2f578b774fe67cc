#include "crawler/crawl/page_facts_recorder.h"

#include <algorithm>

#include "crawler/crawl/host.h"

namespace sitecrawler {

namespace {
constexpr int most_reading_threads = 4;
// Pages waiting before a reading thread is woken, when many pages go in one write.
constexpr std::size_t pages_a_wake = 8;
} // namespace

// A pattern that does not compile matches nothing: the run's start has told of it already.
PageFactsRecorder::PageFactsRecorder(UrlStore& store, const CrawlPolicy& policy, CrawlUrls& urls,
                                     std::unordered_set<Text> sitemap_urls,
                                     const CrawlLimits& limits, const Text& missing_page,
                                     bool many_pages_a_write)
    : store_(store), policy_(policy), urls_(urls), sitemap_urls_(std::move(sitemap_urls)),
      on_(limits.page_facts), missing_page_(on_ ? RegexPattern(missing_page) : RegexPattern()) {
    // Pages that come together are read side by side, on a few of the machine's cores.
    if (on_)
        reader_.emplace(missing_page_, std::clamp(limits.connections, 1, most_reading_threads),
                        many_pages_a_write ? pages_a_wake : 1);
}

void PageFactsRecorder::read(const std::shared_ptr<const FetchedPage>& page) {
    if (reader_)
        reader_->read(page);
}

void PageFactsRecorder::forget(const FetchedPage& page) {
    if (reader_)
        reader_->take(page.tag);
}

void PageFactsRecorder::record(const Text& url, const FetchedPage& page, const TextList& links) {
    if (!reader_)
        return;
    urls_.count_inlinks(url, links);
    unwritten_.push_back({.url = url,
                          .tag = page.tag,
                          .depth = urls_.depth_of(url),
                          .inlinks = urls_.take_inlinks(url),
                          .robots_disallowed = policy_.robots_disallows(url_with_scheme(url)),
                          .in_sitemap = sitemap_urls_.contains(url)});
}

void PageFactsRecorder::flush() {
    for (const Recorded& page : unwritten_) {
        PageFacts facts = reader_->take(page.tag);
        facts.depth = page.depth;
        facts.inlinks = page.inlinks;
        facts.robots_disallowed = page.robots_disallowed;
        facts.in_sitemap = page.in_sitemap;
        store_.facts().record(page.url, facts);
    }
    unwritten_.clear();
}

bool PageFactsRecorder::finish() {
    if (!on_)
        return true;
    UrlStore::WriteScope write(store_);
    flush();
    urls_.for_each_later_inlinks(
        [this](const Text& url, long long count) { store_.facts().add_inlinks(url, count); });
    // Also in a continued crawl, whose pages recorded before it were listed with their sitemaps.
    store_.facts().mark_orphans();
    return write.commit();
}

} // namespace sitecrawler
