#pragma once
// The pages a site lists in its sitemaps: /sitemap.xml and every Sitemap line of its robots.txt,
// sitemap indexes followed, gzip included. Only pages of the site's own host count; the sitemaps
// themselves may be anywhere the site names, but are bounded in number.
#include <functional>
#include <vector>

#include "common/text/text.h"

namespace sitecrawler {

// At most this many sitemap files are read in one run (indexes included).
inline constexpr std::size_t sitemap_file_limit = 100;

struct SitemapPage {
    Text url;
    Text sitemap; // the sitemap file that lists it
};

// The page URLs, in the order found, without repeats. `fetch` gives a sitemap's body (empty: none).
std::vector<SitemapPage> sitemap_page_urls(const Text& start_url, const TextList& robots_sitemaps,
                                           const Text& site_host,
                                           const std::function<Bytes(const Text&)>& fetch);

} // namespace sitecrawler
