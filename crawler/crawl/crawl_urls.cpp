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

bool CrawlUrls::start(const Text& start) {
    store_.add_if_new(start, 0);
    store_.note_link_source(start, LinkSource{});
    const bool opened = store_.query_rows("select url from url", [this](const TextList& columns) {
        if (!columns.empty())
            known_.try_emplace(columns.front());
        return true;
    });
    pending_ = store_.count_pending();
    return opened && pending_ >= 0;
}

// A URL without a kept depth (a table of an older run) counts as the start page's level.
bool CrawlUrls::resume() {
    const bool opened =
        store_.query_rows("select url, state from url", [this](const TextList& columns) {
            if (columns.size() == 2)
                known_[columns[0]].taken = known_[columns[0]].taken || columns[1] != "0";
            return true;
        });
    store_.query_rows("select url, depth from link_source", [this](const TextList& columns) {
        if (columns.size() == 2)
            if (auto found = known_.find(columns[0]); found != known_.end())
                found->second.depth = depth_from_text(columns[1]);
        return true;
    });
    pending_ = store_.count_pending();
    return opened && pending_ >= 0;
}

void CrawlUrls::add_links(const TextList& links, const Text& source) {
    const auto page = known_.find(source);
    const int depth = (page == known_.end() ? 0 : page->second.depth) + 1;
    if (max_depth_ > 0 && depth > max_depth_)
        return;
    for (const Text& found : links) {
        // "http://host" and "http://host/" are one page, and one row.
        const Text link = normal_url(found);
        if (known_.try_emplace(link, Known{.depth = depth}).second) {
            store_.add_if_new(link, 0);
            store_.note_link_source(link, LinkSource{source, depth});
            ++pending_;
        }
    }
}

std::optional<Text> CrawlUrls::take_next() {
    Text next = store_.next_pending();
    if (next.empty()) // also the answer of a store that cannot open the database
        return store_.count_pending() >= 0 ? std::optional<Text>(Text()) : std::nullopt;
    bool& taken = known_[next].taken;
    if (taken) // marking it done did not hold: the store no longer writes
        return std::nullopt;
    taken = true;
    store_.mark_done(next);
    --pending_;
    return next;
}

} // namespace sitecrawler
