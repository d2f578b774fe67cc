/*
 * Walks the sitemaps breadth first: the queue starts with the default file, then those from
 * robots.txt, and an index adds its children at the end. Since repeats are dropped, a page stays
 * credited to the first sitemap listing it.
 */
#include "crawler/crawl/sitemap_urls.h"

#include <deque>
#include <unordered_set>

#include "common/net/url_parts.h"
#include "crawler/crawl/links.h"
#include "crawler/crawl/sitemap.h"

namespace sitecrawler {

std::vector<SitemapPage> sitemap_page_urls(const Text& start_url, const TextList& robots_sitemaps,
                                           const Text& site_host,
                                           const std::function<Bytes(const Text&)>& fetch) {
    std::deque<Text> files{site_file_url(start_url, "/sitemap.xml")};
    files.insert(files.end(), robots_sitemaps.begin(), robots_sitemaps.end());
    std::unordered_set<Text> seen_files;
    std::unordered_set<Text> seen_pages;
    std::vector<SitemapPage> pages;
    // The limit counts distinct files taken up, even when their fetch gives nothing.
    while (!files.empty() && seen_files.size() < sitemap_file_limit) {
        const Text file = std::move(files.front());
        files.pop_front();
        // Also ends cycles, such as an index that lists itself.
        if (file.empty() || !seen_files.insert(file).second)
            continue;
        for (const SitemapEntry& entry : parse_sitemap(fetch(file)).entries) {
            if (entry.is_sitemap)
                files.push_back(entry.location);
            else if (is_same_site(entry.location, site_host) &&
                     seen_pages.insert(entry.location).second)
                pages.push_back({entry.location, file});
        }
    }
    return pages;
}

} // namespace sitecrawler
