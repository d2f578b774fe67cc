#pragma once
// The crawl's facts of each fetched page (table page_facts of data.mdb), one row per row of table
// url, keyed by its id; table url itself stays as it is. Emptied with table url.
#include <functional>
#include <optional>

#include "common/text/text.h"
#include "crawler/store/page_facts.h"

namespace sitecrawler {

class StoreFile;

class PageFactsTable {
public:
    explicit PageFactsTable(StoreFile& file) : file_(file) {}

    // The facts of `url`'s page, in place of any kept before; false when url has no row.
    bool record(const Text& url, const PageFacts& facts);
    // Links to `url`'s page found since its facts were recorded, added to its inlink count.
    bool add_inlinks(const Text& url, long long inlinks);
    // Every page listed in a sitemap that no crawled page links to is marked orphan.
    bool mark_orphans();
    // Nothing when none are kept (or the database cannot be opened).
    std::optional<PageFacts> facts_of(const Text& url);
    // The facts of at most `count` pages after row `after_id` in the order of table url, with
    // each one's row id and URL; false when the database cannot be read.
    bool for_each_in_order(
        long long after_id, long long count,
        const std::function<void(long long url_id, const Text& url, const PageFacts& facts)>& page);
    // Why the page of row `url_id` can or cannot be indexed (column 诊断); empty until told, and
    // again when the page's facts are recorded anew.
    bool set_diagnosis(long long url_id, const Text& diagnosis);
    // As for_each_in_order, each page with its diagnosis instead of its row id.
    bool for_each_diagnosed(const std::function<void(const Text& url, const PageFacts& facts,
                                                     const Text& diagnosis)>& page);
    std::optional<Text> diagnosis_of(const Text& url);

private:
    StoreFile& file_;
};

// The hops as the table keeps them: "STATUS LOCATION" a line.
Text hops_text(const std::vector<PageHop>& hops);
std::vector<PageHop> hops_of_text(const Text& text);

} // namespace sitecrawler
