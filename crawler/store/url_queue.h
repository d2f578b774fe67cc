#pragma once
// The crawl's queue in table url of data.mdb: a row per URL found, pending (state 0) until its
// page was fetched (state 1).
#include <functional>
#include <optional>

#include "common/text/text.h"

namespace sitecrawler {

class StoreFile;

class UrlQueue {
public:
    explicit UrlQueue(StoreFile& file) : file_(file) {}

    // Empties table url, the link sources, the links and the page facts.
    bool clear();
    // Only a pending row counts as present: a URL whose rows are all done is inserted again, and
    // the next dedupe() removes the newer copy. Gives the new row's id; nothing when the URL was
    // pending already or the insert failed.
    std::optional<long long> add_if_new(const Text& url, int state);
    long long count_pending(); // -1: cannot open
    long long count_done();    // -1: cannot open
    // The first pending row in insertion order; empty text when there is none or the database
    // cannot be opened.
    Text next_pending();
    struct PendingRow {
        long long id;
        Text url;
    };
    // The same with its row id, the file at the path looked at also within a transaction (a
    // crawl writes many pages a transaction); nothing when there is none or the database cannot
    // be opened.
    std::optional<PendingRow> first_pending_row();
    // Marks one row done; false when that did not hold.
    bool mark_row_done(long long id);
    // The URL of the done row added last; nothing when there is none.
    std::optional<Text> last_done();
    void mark_done(const Text& url); // every row of the url
    // Of each url (NULL included) only the row with the lowest id stays.
    void dedupe();
    // Calls `row` with every row's id, URL (NULL as empty text) and whether its page was fetched,
    // in the order of the ids. False when the database cannot be opened or the table cannot be
    // read.
    bool read_urls(const std::function<void(long long id, const Text& url, bool done)>& row);

private:
    StoreFile& file_;
};

} // namespace sitecrawler
