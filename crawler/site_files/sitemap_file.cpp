/*
 * Selects the run's indexable pages and writes them as one sitemap, or as numbered parts with an
 * index. Each stored row is tested and turned into a finished <url> line while the store is read;
 * only then are the lines split, named and written. The first row also supplies the site root,
 * which the index uses when no base is given.
 */
#include "crawler/site_files/sitemap_file.h"

#include <cstdio>

#include "common/net/http_date.h"
#include "common/net/url_parts.h"
#include "common/text/charset.h"
#include "crawler/crawl/diagnosis.h"
#include "crawler/crawl/host.h"
#include "crawler/site_files/sitemap_xml.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

namespace {
bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes: a space gives %20,
// é gives %C3%A9. The unsigned byte matters, since a negative char would be sign-extended and not
// fit the two digits.
std::string path_segment(std::string_view utf8) {
    std::string segment;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_unreserved(byte)) {
            segment += c;
        } else {
            char encoded[4];
            std::snprintf(encoded, sizeof encoded, "%%%02X", byte);
            segment += encoded;
        }
    }
    return segment;
}
} // namespace

bool is_sitemap_page(const Text& url, const PageFacts& facts, const Text& diagnosis) {
    // Both addresses are normalised before the comparison, so a canonical link that differs only
    // in a spelling that normal_url evens out still counts as the page itself.
    return facts.status == 200 && facts.hops.empty() && is_indexable(diagnosis) &&
           (facts.canonical.empty() || normal_url(facts.canonical) == normal_url(url));
}

std::string sitemap_entry(const Text& url, const PageFacts& facts) {
    // A missing or unreadable date becomes an empty string, for which url_entry leaves out
    // <lastmod>.
    const std::optional<DateTime> modified = parse_http_date(facts.last_modified);
    return url_entry(gbk_to_utf8(url), modified ? w3c_date_time(*modified) : std::string());
}

std::string index_loc(std::string_view base, const std::filesystem::path& file) {
    std::string loc(base);
    if (!loc.ends_with('/'))
        loc += '/';
    const std::u8string name = file.filename().u8string();
    return loc +
           path_segment(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
}

std::vector<std::pair<std::filesystem::path, std::string>>
sitemap_files(const std::filesystem::path& file, const std::vector<std::string>& entries,
              std::string_view base, UrlFileLimits limits) {
    const std::vector<std::string> contents =
        split_into_files(entries, urlset_head(), urlset_tail(), limits);
    // Only a single part takes the plain name. No parts at all falls through to an empty list,
    // without an index.
    if (contents.size() == 1)
        return {{file, contents.front()}};
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    std::vector<std::string> locs;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // Numbering starts at 1 here, unlike the dead-link files, because the plain name is kept
        // for the index: two parts of map.xml give map-1.xml, map-2.xml and then map.xml. As the
        // writer stops at the first failure, the index is not written when a part fails.
        files.emplace_back(numbered_file(file, i + 1), contents[i]);
        locs.push_back(index_loc(base, files.back().first));
    }
    if (!files.empty()) // the index last: it names only files that are there
        files.emplace_back(file, sitemap_index(locs));
    return files;
}

SiteFileOutcome write_sitemap(UrlStore& store, const std::filesystem::path& file, const Text& base,
                              UrlFileLimits limits) {
    SiteFileOutcome outcome;
    std::vector<std::string> entries;
    Text site;
    const bool read = store.facts().for_each_diagnosed(
        [&](const Text& url, const PageFacts& facts, const Text& diagnosis) {
            // The count rises for every row, and the site is taken from the first one even if that
            // page does not qualify for the sitemap.
            if (outcome.pages++ == 0) // the run's start page, or a list's first URL
                site = site_file_url(url, "/");
            if (is_sitemap_page(url, facts, diagnosis))
                entries.push_back(sitemap_entry(url, facts));
        });
    if (!read)
        return {.written = {false, message_cannot_read_pages()}};
    outcome.urls = entries.size();
    write_site_files(sitemap_files(file, entries, gbk_to_utf8(base.empty() ? site : base), limits),
                     outcome);
    return outcome;
}

} // namespace sitecrawler
