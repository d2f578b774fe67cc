#pragma once
// The URLs of one crawl over the URL store. Every URL of table url is kept in memory, so that a
// link costs one hash lookup and only a new link reaches the database: the store's duplicate
// rules then have nothing to remove, and the pending count follows from the inserts and the URLs
// taken. Each new URL's source (the page that first linked it) is stored with it, and its depth
// kept here, so that links deeper than max_depth are left out.
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

#include "crawler/crawl/links.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

// Each link as normal_url writes it, in order.
TextList normal_urls(const TextList& links);
// The same of the links' URLs, taken out of `links` (their labels stay): a page of many links
// then holds one copy of their URLs.
TextList take_normal_urls(std::vector<PageLink>& links);

class CrawlUrls {
public:
    // max_depth 0: no limit.
    explicit CrawlUrls(UrlStore& store, int max_depth = 0) : store_(store), max_depth_(max_depth) {}

    // Stores `start` as pending (unless it is), at depth 0 without a source, and reads the table.
    // False when the database cannot be opened.
    bool start(const Text& start);
    // Reads the table as an interrupted crawl left it: its done rows count as taken, and the
    // depths kept hold on. False when the database cannot be opened.
    bool resume();
    // Stores the links of page `source` not seen before as pending, each as normal_url writes it
    // and with its source, one level deeper than the page; none when that level is deeper than
    // max_depth.
    void add_links(const TextList& links, const Text& source);
    // The same for links written by normal_url already (normal_urls): a crawled page's links go
    // to the calls below as well, normalised once.
    void add_normal_links(const TextList& normal, const Text& source);
    // Stores every link of page `source` to a URL of the table, with its anchor and nofollow, by
    // their row ids; `normal` holds the links as normal_url writes them, in the same order (of
    // `links` only the labels are read).
    void record_links(const std::vector<PageLink>& links, const TextList& normal,
                      const Text& source);
    // The next pending URL, marked done (the caller records it as a page in hand in the same
    // write); empty text when none is left. Nothing when the database failed (it stopped opening,
    // or marking a URL done did not hold).
    std::optional<Text> take_next();
    long long pending() const { return pending_; }
    // The level of a URL of the table below the start page (0: the start page, or unknown).
    int depth_of(const Text& url) const;

    // Inlinks (page facts): the links of `page` (as normal_url writes them) count once each
    // toward the URLs of the table they name, a link to itself not at all, and a page whose inlinks
    // were taken (fetched again: the start page comes up once more as its pending row) not again.
    void count_inlinks(const Text& page, const TextList& links);
    // The inlinks of `url` counted so far, for the record of its facts; those counted later are
    // given by for_each_later_inlinks.
    long long take_inlinks(const Text& url);
    void for_each_later_inlinks(const std::function<void(const Text& url, long long count)>& url);

private:
    struct Known {
        bool taken = false; // taken from the pending rows
        bool inlinks_taken = false;
        int depth = 0;
        long long row = 0; // its row id, from its insert or the table (a row id is never reused)
        std::int32_t inlinks = 0;
        std::int32_t later_inlinks = 0; // counted after take_inlinks, or all before it
        std::uint32_t last_linker = 0;  // the count_inlinks call that counted a link to it last
    };

    // The row id of a known URL (looked up once where its insert gave none); nothing when it has
    // none.
    std::optional<long long> row_of(const Text& url);

    UrlStore& store_;
    int max_depth_;
    std::unordered_map<Text, Known> known_; // every URL of the table
    long long pending_ = 0;
    std::uint32_t linkers_ = 0; // count_inlinks calls so far
};

} // namespace sitecrawler
