#include "crawler/crawl/crawl_urls.h"

namespace sitecrawler {

bool CrawlUrls::start(const Text& start) {
    store_.add_if_new(start, 0);
    const bool opened = store_.query_rows("select url from url", [this](const TextList& columns) {
        if (!columns.empty())
            taken_.emplace(columns.front(), false);
        return true;
    });
    pending_ = store_.count_pending();
    return opened && pending_ >= 0;
}

bool CrawlUrls::resume() {
    const bool opened =
        store_.query_rows("select url, state from url", [this](const TextList& columns) {
            if (columns.size() == 2)
                taken_[columns[0]] = taken_[columns[0]] || columns[1] != "0";
            return true;
        });
    pending_ = store_.count_pending();
    return opened && pending_ >= 0;
}

void CrawlUrls::add_links(const TextList& links) {
    for (const Text& link : links) {
        if (taken_.try_emplace(link, false).second) {
            store_.add_if_new(link, 0);
            ++pending_;
        }
    }
}

std::optional<Text> CrawlUrls::take_next() {
    Text next = store_.next_pending();
    if (next.empty()) // also the answer of a store that cannot open the database
        return store_.count_pending() >= 0 ? std::optional<Text>(Text()) : std::nullopt;
    bool& taken = taken_[next];
    if (taken) // marking it done did not hold: the store no longer writes
        return std::nullopt;
    taken = true;
    store_.mark_done(next);
    --pending_;
    return next;
}

} // namespace sitecrawler
