#pragma once
// Every link between the URLs of the run (table link of data.mdb): its source page and target as
// row ids of table url, its anchor text and whether it carries rel="nofollow". Table link_source
// keeps the first linker of each URL beside it.
#include <optional>
#include <vector>

#include "common/text/text.h"

namespace sitecrawler {

class StoreFile;

// A link of one page: its target as a row id of table url.
struct FoundLink {
    long long target = 0;
    std::string_view anchor; // GBK
    bool nofollow = false;
};

// A link to a page that answered an error (4xx or 5xx).
struct BrokenLink {
    Text target;
    long status = 0;
    Text source;
    Text anchor; // GBK
    bool operator==(const BrokenLink&) const = default;
};

// The first links to error pages and how many there are in all.
struct BrokenLinks {
    std::vector<BrokenLink> first;
    long long links = 0;
    long long targets = 0;
};

class LinkTable {
public:
    explicit LinkTable(StoreFile& file) : file_(file) {}

    // The first row of `url` in table url (the one the dedupe keeps); nothing when it has none or
    // the database cannot be opened.
    std::optional<long long> row_of(const Text& url);
    // Keeps the links of the page in row `source`; a page's link to a target kept already (the
    // page fetched again) keeps its first anchor. False when the database cannot be opened or a
    // write failed.
    bool note(long long source, const std::vector<FoundLink>& links);
    // Every link to a URL whose status is a redirect or an error (300 and above), by target and
    // then source in the order found, as problem_link_titles() names the columns: the target, its
    // status, the source page, the anchor and "nofollow" (or empty text).
    std::vector<TextList> problem_links();
    // The first `most` links to pages whose page facts say they answered 4xx or 5xx (a redirect
    // ending in one among them), by target and then source in the order found; nothing when the
    // database cannot be read.
    std::optional<BrokenLinks> broken_links(std::size_t most);

private:
    StoreFile& file_;
};

} // namespace sitecrawler
