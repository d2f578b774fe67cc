/*
 * Collects the pages of the current run whose facts say noindex, and keeps such a set for each
 * site in one text file. Sites are matched by the UTF-8 form of their host, while the sets in
 * memory hold GBK text. Read the remembered set before storing a new one, because remember_noindex
 * drops the site's former lines.
 */
#include "crawler/watch/noindex_memory.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "common/platform/atomic_file.h"
#include "common/text/charset.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

namespace {
// Tens of thousands of URLs of a few sites; a larger file is no file of ours.
constexpr std::uintmax_t max_file_bytes = 64u << 20;
// The facts are read this many pages at a time.
constexpr long long pages_per_read = 10000;

// A missing, unreadable or oversized file gives empty text, which the callers treat like a file
// without lines.
std::string file_content(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    if (error || size > max_file_bytes || !in)
        return {};
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Each line that holds a tab: its site (UTF-8) and URL (UTF-8).
template <typename Visit> void for_each_line(const std::string& content, Visit visit) {
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        // The cut is at the first tab. A line without one is passed over, so remember_noindex does
        // not carry it into the new file.
        const auto tab = line.find('\t');
        if (tab != std::string::npos)
            visit(line, line.substr(0, tab), line.substr(tab + 1));
    }
}
} // namespace

std::filesystem::path noindex_memory_file(const std::filesystem::path& data_dir) {
    return data_dir / "watch-noindex.txt";
}

NoindexPages noindex_pages_of_run(UrlStore& store) {
    NoindexPages pages;
    long long after = 0;
    long long read = pages_per_read;
    // read starts at the full size so that the loop is entered, and a shorter batch ends it: 25000
    // pages take three reads, of 10000, 10000 and 5000.
    while (read == pages_per_read) {
        read = 0;
        const bool ok = store.facts().for_each_in_order(
            after, pages_per_read, [&](long long id, const Text& url, const PageFacts& facts) {
                ++read;
                // The last id handed over becomes the start of the next read; otherwise the loop
                // would ask for the same pages again.
                after = id;
                if (facts.noindex_meta || facts.noindex_header)
                    pages.insert(url);
            });
        if (!ok)
            break;
    }
    return pages;
}

std::optional<NoindexPages> remembered_noindex(const std::filesystem::path& file,
                                               const Text& site_host) {
    std::optional<NoindexPages> pages;
    const std::string site = gbk_to_utf8(site_host);
    for_each_line(file_content(file),
                  [&](const std::string&, const std::string& line_site, const std::string& url) {
                      if (line_site != site)
                          return;
                      // A line of the site makes the set exist even when its URL is empty, which
                      // keeps "seen, with no such page" apart from "not seen".
                      if (!pages)
                          pages.emplace();
                      if (!url.empty())
                          pages->insert(utf8_to_gbk(url));
                  });
    return pages;
}

bool remember_noindex(const std::filesystem::path& file, const Text& site_host,
                      const NoindexPages& pages) {
    const std::string site = gbk_to_utf8(site_host);
    std::string content;
    for_each_line(file_content(file),
                  [&](const std::string& line, const std::string& line_site, const std::string&) {
                      if (line_site != site)
                          content += line + '\n';
                  });
    std::vector<std::string> urls;
    for (const Text& url : pages)
        urls.push_back(gbk_to_utf8(url));
    // Sorted so that the same set of pages gives the same lines in the file.
    std::sort(urls.begin(), urls.end());
    // Written for an empty set too: without it a site with no noindex page would leave no trace,
    // and remembered_noindex would report it as not seen.
    content += site + "\t\n";
    for (const std::string& url : urls)
        content += site + '\t' + url + '\n';
    return target_replaced(replace_file_contents(file, content));
}

} // namespace sitecrawler
