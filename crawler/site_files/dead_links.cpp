/*
 * Turns the stored pages of a run into dead-link files. The store is read row by row, each URL
 * that passes the dead-link test is kept as UTF-8, and the list is then split by the limits and
 * handed to the shared writer. With no dead links there are no contents, so nothing is written and
 * the outcome stays good.
 */
#include "crawler/site_files/dead_links.h"

#include "common/text/charset.h"
#include "crawler/site_files/sitemap_xml.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

bool is_dead_link_file_name(const std::filesystem::path& file) {
    return has_extension(file, ".txt") || has_extension(file, ".xml");
}

bool is_dead_link(const PageFacts& facts, const Text& diagnosis, bool soft_404) {
    // A non-empty hop list means the status belongs to the page redirected to, so a URL that
    // redirects to a 404 does not count here.
    if (facts.hops.empty() && (facts.status == 404 || facts.status == 410))
        return true;
    return soft_404 && diagnosis == "疑似软404"_gbk;
}

std::vector<std::pair<std::filesystem::path, std::string>>
dead_link_files(const std::filesystem::path& file, const std::vector<std::string>& urls,
                UrlFileLimits limits) {
    const bool xml = has_extension(file, ".xml");
    std::vector<std::string> entries;
    entries.reserve(urls.size());
    for (const std::string& url : urls)
        entries.push_back(xml ? url_entry(url) : url + "\n");
    const std::vector<std::string> contents =
        xml ? split_into_files(entries, urlset_head(), urlset_tail(), limits)
            : split_into_files(entries, {}, {}, limits);
    // The first file keeps the plain name and numbering starts at 2: three parts of dead.txt
    // become dead.txt, dead-2.txt and dead-3.txt.
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    for (std::size_t i = 0; i < contents.size(); ++i)
        files.emplace_back(i == 0 ? file : numbered_file(file, i + 1), contents[i]);
    return files;
}

SiteFileOutcome write_dead_links(UrlStore& store, const std::filesystem::path& file, bool soft_404,
                                 UrlFileLimits limits) {
    SiteFileOutcome outcome;
    std::vector<std::string> urls;
    const bool read = store.facts().for_each_diagnosed(
        [&](const Text& url, const PageFacts& facts, const Text& diagnosis) {
            ++outcome.pages;
            if (is_dead_link(facts, diagnosis, soft_404))
                urls.push_back(gbk_to_utf8(url));
        });
    // A failed read returns a fresh outcome, dropping the rows counted so far, and no file is
    // touched.
    if (!read)
        return {.written = {false, message_cannot_read_pages()}};
    outcome.urls = urls.size();
    write_site_files(dead_link_files(file, urls, limits), outcome);
    return outcome;
}

} // namespace sitecrawler
