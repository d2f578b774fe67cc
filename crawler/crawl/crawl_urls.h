#pragma once
// The URLs of one crawl over the URL store. Every URL of table url is kept in memory, so that a
// link costs one hash lookup and only a new link reaches the database: the store's duplicate
// rules then have nothing to remove, and the pending count follows from the inserts and the URLs
// taken.
#include <optional>
#include <unordered_map>

#include "crawler/crawl/url_store.h"

namespace sitecrawler {

class CrawlUrls {
public:
    explicit CrawlUrls(UrlStore& store) : store_(store) {}

    // Stores `start` as pending (unless it is) and reads the table. False when the database
    // cannot be opened.
    bool start(const Text& start);
    // Reads the table as an interrupted crawl left it: its done rows count as taken. False when
    // the database cannot be opened.
    bool resume();
    // Stores the links not seen before as pending.
    void add_links(const TextList& links);
    // The next pending URL, marked done (the caller records it as a page in hand in the same
    // write); empty text when none is left. Nothing when the database failed (it stopped opening,
    // or marking a URL done did not hold).
    std::optional<Text> take_next();
    long long pending() const { return pending_; }

private:
    UrlStore& store_;
    std::unordered_map<Text, bool> taken_; // every URL of the table: taken from the pending rows?
    long long pending_ = 0;
};

} // namespace sitecrawler
