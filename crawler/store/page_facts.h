#pragma once
// The facts the crawl records of every page it fetches beside table url: how the site answered it
// (status, redirects, timing, size, type), what the page says of its own indexing (canonical,
// robots directives), its title, description and <h1> count, and a fingerprint of its text (an
// exact hash and a 64-bit simhash, near copies differing in few bits); and where the page stands
// in the site: depth, inlinks, robots.txt and sitemaps. The crawl reads them
// (crawler/crawl/page_facts.h); table page_facts keeps them (page_facts_table.h).
#include <cstdint>
#include <vector>

#include "common/text/text.h"

namespace sitecrawler {

// One redirect followed: the answer's status and the absolute address its Location named.
struct PageHop {
    long status = 0;
    Text location;
    bool operator==(const PageHop&) const = default;
};

// Redirects kept of one page at most; the fetcher follows no more either.
inline constexpr std::size_t max_recorded_hops = 10;

struct PageFacts {
    long status = 0;            // the last answer's; 0 when none came
    std::vector<PageHop> hops;  // the redirects followed, at most max_recorded_hops
    bool redirect_loop = false; // the last answer redirected into its own chain
    Text final_url;             // the address of the last answer
    long long first_byte_ms = 0;
    long long total_ms = 0;
    long long body_bytes = 0;
    Text content_type;         // the Content-Type header as sent
    Text last_modified;        // the Last-Modified header as sent; empty: none
    Text canonical;            // <link rel="canonical"> resolved to an absolute URL; empty: none
    bool noindex_meta = false; // <meta name="robots"> or "baiduspider"
    bool nofollow_meta = false;
    bool noindex_header = false; // X-Robots-Tag
    bool nofollow_header = false;
    Text title;       // the first <title> as written (GBK), ASCII included
    Text description; // <meta name="description"> content (GBK)
    int h1_count = 0;
    int script_count = 0; // <script> elements: a page without text may be built by them
    // long_text_hash and text_simhash (simhash.h) of the page's text (fact_text.h)
    std::uint64_t text_hash = 0;
    std::uint64_t simhash = 0;
    long long text_chars = 0; // characters of that text, white space left out
    long long words = 0;      // of that text, as an article's words are counted
    // The text reads as a missing page (setting soft_404_pattern): known only to the crawl, which
    // alone holds the text.
    bool missing_phrase = false;
    // Filled in by the crawl.
    int depth = 0;
    long long inlinks = 0; // crawled pages linking to it
    bool robots_disallowed = false;
    bool in_sitemap = false;
    bool orphan = false; // in a sitemap, linked by no crawled page
    bool operator==(const PageFacts&) const = default;
};

} // namespace sitecrawler
