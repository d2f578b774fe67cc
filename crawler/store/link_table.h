#pragma once
// Every link between the URLs of the run (table link of data.mdb): its source page and target as
// row ids of table url, its anchor text and whether it carries rel="nofollow". Table link_source
// keeps the first linker of each URL beside it.
#include <vector>

#include "common/text/text.h"

namespace sitecrawler {

class StoreFile;

// A link of one page: its target as table url holds it.
struct FoundLink {
    Text target;
    Text anchor;
    bool nofollow = false;
};

class LinkTable {
public:
    explicit LinkTable(StoreFile& file) : file_(file) {}

    // Keeps the links of page `source` whose target has a row; a page's link to a target kept
    // already (the page fetched again) keeps its first anchor. False when the database cannot be
    // opened or a write failed.
    bool note(const Text& source, const std::vector<FoundLink>& links);
    // Every link to a URL whose status is a redirect or an error (300 and above), by target and
    // then source in the order found, as problem_link_titles() names the columns: the target, its
    // status, the source page, the anchor and "nofollow" (or empty text).
    std::vector<TextList> problem_links();

private:
    StoreFile& file_;
};

} // namespace sitecrawler
