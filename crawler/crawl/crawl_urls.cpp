#include "crawler/crawl/crawl_urls.h"

#include <algorithm>
#include <charconv>

#include "crawler/crawl/host.h"

namespace sitecrawler {

namespace {
// A depth as the table keeps it; anything but a number of levels counts as the start page's.
int depth_from_text(const Text& text) {
    int depth = 0;
    std::from_chars(text.data(), text.data() + text.size(), depth);
    return std::max(depth, 0);
}
} // namespace

// A URL's row is its first (the one a link names): read_urls goes in the order of the ids.
bool CrawlUrls::start(const Text& start) {
    store_.queue().add_if_new(start, 0);
    store_.sources().note(start, LinkSource{});
    const bool opened = store_.queue().read_urls(
        [this](long long id, const Text& url, bool) { known_.try_emplace(url, Known{.row = id}); });
    pending_ = store_.queue().count_pending();
    return opened && pending_ >= 0;
}

// A URL without a kept depth (a table of an older run) counts as the start page's level.
bool CrawlUrls::resume() {
    const bool opened = store_.queue().read_urls([this](long long id, const Text& url, bool done) {
        Known& known = known_.try_emplace(url, Known{.row = id}).first->second;
        known.taken = known.taken || done;
    });
    store_.sources().read_depths([this](const Text& url, const Text& depth) {
        if (auto found = known_.find(url); found != known_.end())
            found->second.depth = depth_from_text(depth);
    });
    pending_ = store_.queue().count_pending();
    return opened && pending_ >= 0;
}

TextList normal_urls(const TextList& links) {
    TextList normal;
    normal.reserve(links.size());
    for (const Text& link : links)
        normal.push_back(normal_url(link));
    return normal;
}

TextList take_normal_urls(std::vector<PageLink>& links) {
    TextList normal;
    normal.reserve(links.size());
    for (PageLink& link : links) {
        normal.push_back(normal_url(std::move(link.url)));
        Text().swap(link.url);
    }
    return normal;
}

// "http://host" and "http://host/" are one page, and one row.
void CrawlUrls::add_links(const TextList& links, const Text& source) {
    add_normal_links(normal_urls(links), source);
}

void CrawlUrls::add_normal_links(const TextList& normal, const Text& source) {
    const auto page = known_.find(source);
    const int depth = (page == known_.end() ? 0 : page->second.depth) + 1;
    if (max_depth_ > 0 && depth > max_depth_)
        return;
    for (const Text& link : normal) {
        if (const auto [known, added] = known_.try_emplace(link, Known{.depth = depth}); added) {
            known->second.row = store_.queue().add_if_new(link, 0).value_or(0);
            store_.sources().note(link, LinkSource{source, depth});
            ++pending_;
        }
    }
}

void CrawlUrls::record_links(const std::vector<PageLink>& links, const TextList& normal,
                             const Text& source) {
    const std::optional<long long> source_row = row_of(source);
    if (!source_row || links.empty())
        return;
    std::vector<FoundLink> found;
    found.reserve(links.size());
    for (std::size_t i = 0; i < links.size() && i < normal.size(); ++i)
        if (const std::optional<long long> target = row_of(normal[i]))
            found.push_back({*target, links[i].label.anchor, links[i].label.nofollow});
    store_.links().note(*source_row, found);
}

std::optional<long long> CrawlUrls::row_of(const Text& url) {
    const auto known = known_.find(url);
    if (known == known_.end())
        return std::nullopt;
    if (known->second.row == 0) // its insert failed: perhaps a row of it is there all the same
        known->second.row = store_.links().row_of(url).value_or(0);
    return known->second.row == 0 ? std::nullopt : std::optional<long long>(known->second.row);
}

int CrawlUrls::depth_of(const Text& url) const {
    const auto found = known_.find(url);
    return found == known_.end() ? 0 : found->second.depth;
}

void CrawlUrls::count_inlinks(const Text& page, const TextList& links) {
    const auto source = known_.find(page);
    if (source != known_.end() && source->second.inlinks_taken)
        return;
    ++linkers_;
    for (const Text& link : links) {
        const auto target = known_.find(link);
        if (target == known_.end() || target == source || target->second.last_linker == linkers_)
            continue;
        target->second.last_linker = linkers_;
        ++target->second.inlinks;
        ++target->second.later_inlinks;
    }
}

long long CrawlUrls::take_inlinks(const Text& url) {
    const auto found = known_.find(url);
    if (found == known_.end())
        return 0;
    found->second.inlinks_taken = true;
    found->second.later_inlinks = 0;
    return found->second.inlinks;
}

void CrawlUrls::for_each_later_inlinks(
    const std::function<void(const Text& url, long long count)>& url) {
    for (const auto& [known, counts] : known_)
        if (counts.later_inlinks > 0)
            url(known, counts.later_inlinks);
}

// Marked done by its row id, which costs less than by its URL. A second pending row of a URL
// taken already (a table of an older run may hold one) is marked done as well and passed over.
std::optional<Text> CrawlUrls::take_next() {
    for (;;) {
        std::optional<UrlQueue::PendingRow> next = store_.queue().first_pending_row();
        // Also the answer of a store that cannot open the database; a row without a URL ends
        // the crawl as well, and stays.
        if (!next || next->url.empty())
            return store_.queue().count_pending() >= 0 ? std::optional<Text>(Text()) : std::nullopt;
        if (!store_.queue().mark_row_done(next->id)) // the store no longer writes
            return std::nullopt;
        bool& taken = known_[next->url].taken;
        if (taken)
            continue;
        taken = true;
        --pending_;
        return std::move(next->url);
    }
}

} // namespace sitecrawler
