#pragma once
// A sitemap (sitemaps.org): a <urlset>, whose <url> entries name pages, or a <sitemapindex>,
// whose <sitemap> entries name further sitemaps. Read by a light scanner, not an XML parser: a
// <loc> counts when it is a direct child of a <url> or <sitemap> of the same namespace prefix
// (so <image:loc> inside a <url> is no page), its text has the XML entities (&amp;, &#38;, ...)
// decoded, CDATA sections taken as written and the surrounding white space trimmed. A body that
// begins with the gzip magic is decompressed first. The body is hostile: malformed or cut input
// gives the entries read before the fault, never more than the bounds below.
#include <vector>

#include "common/text/text.h"

namespace sitecrawler {

inline constexpr std::size_t sitemap_size_limit = 50 * 1000 * 1000; // body and decompressed
inline constexpr std::size_t sitemap_entry_limit = 50000;

struct SitemapEntry {
    // An absolute http or https URL; spaces, control and non-ASCII bytes percent-encoded (a
    // <loc> must be an escaped URL, so the text stays ASCII). Other <loc> texts are left out.
    Text location;
    bool is_sitemap = false; // from a <sitemap> of an index: another sitemap, not a page
};

struct SitemapEntries {
    std::vector<SitemapEntry> entries; // in the order of the document
    bool cut_short = false;            // a bound was reached or the gzip data were corrupt or cut
};

SitemapEntries parse_sitemap(const Bytes& body);

} // namespace sitecrawler
