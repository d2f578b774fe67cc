#pragma once
// The crawl's page writes, several pages a transaction. Each page's write (its links, the taking
// of the next pages, the pages then in hand) joins the open transaction, which commits once it is
// older than a few milliseconds, before the crawl waits, and at the crawl's end: a fast site then
// costs one commit (the log's write and its locks) per batch instead of one per
// page. A page's write never spans two transactions, so a crawl killed meanwhile leaves the table
// as the last commit had it, with the batch's pages still pending or in hand for a continued run.
#include <chrono>
#include <optional>

#include "crawler/store/url_store.h"

namespace sitecrawler {

class PageWrites {
public:
    // `most_ms` 0: every page's write commits at once.
    PageWrites(UrlStore& store, int most_ms) : store_(store), most_(most_ms) {}

    // The transaction the next page's write joins, begun unless one is open.
    void join();
    // Whether the open transaction should commit now (there is one, and it is old enough).
    bool due() const;
    // How long the crawl may wait before the open transaction is due; `longest` when none is open.
    int ms_until_due(int longest) const;
    // Commits the open transaction; true when none was open or the commit held.
    bool commit();

private:
    using Clock = std::chrono::steady_clock;

    UrlStore& store_;
    std::chrono::milliseconds most_;
    std::optional<UrlStore::WriteScope> open_;
    Clock::time_point began_{};
};

} // namespace sitecrawler
