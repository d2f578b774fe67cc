#pragma once
// Where each URL of the run was first found (table link_source of data.mdb).
#include <functional>
#include <optional>

#include "common/text/text.h"

namespace sitecrawler {

class StoreFile;

// The page that first linked a URL, empty for the start page, and its depth (the start page 0, a
// link of a page of depth d: d + 1).
struct LinkSource {
    Text source;
    int depth = 0;
    bool operator==(const LinkSource&) const = default;
};

class LinkSources {
public:
    explicit LinkSources(StoreFile& file) : file_(file) {}

    // Keeps the first source noted for a url; a later one is ignored.
    bool note(const Text& url, const LinkSource& found);
    // Nothing when none is kept (or the database cannot be opened).
    std::optional<LinkSource> source_of(const Text& url);
    // Calls `row` with every URL kept and its depth as the table holds it (as text: a table of
    // an older run may hold anything there).
    void read_depths(const std::function<void(const Text& url, const Text& depth)>& row);

private:
    StoreFile& file_;
};

} // namespace sitecrawler
