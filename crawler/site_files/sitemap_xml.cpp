/*
 * Builds the sitemap texts as plain strings. Callers join the head, the <url> lines and the tail
 * themselves, which lets the splitter count the exact bytes of each file; the index is built whole
 * in one call. Values pass through the escaping before they are placed in an element.
 */
#include "crawler/site_files/sitemap_xml.h"

#include <cstdio>

namespace sitecrawler {

namespace {
constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string opening(std::string_view element) {
    return std::string(declaration) + "<" + std::string(element) + " xmlns=\"" +
           std::string(sitemap_namespace) + "\">\n";
}
} // namespace

std::string xml_escaped(std::string_view utf8) {
    std::string escaped;
    escaped.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            // The cast keeps UTF-8 intact: where char is signed, bytes from 0x80 up would be
            // negative, pass as below 0x20 and be encoded. Tabs and line breaks are encoded too,
            // so a tab becomes %09 and an entry stays on one line.
            if (const auto byte = static_cast<unsigned char>(c); byte < 0x20 || byte == 0x7F) {
                char encoded[4];
                std::snprintf(encoded, sizeof encoded, "%%%02X", byte);
                escaped += encoded;
            } else {
                escaped += c;
            }
        }
    }
    return escaped;
}

std::string urlset_head() {
    return opening("urlset");
}

std::string urlset_tail() {
    return "</urlset>\n";
}

std::string url_entry(std::string_view loc, std::string_view lastmod) {
    std::string entry = "<url><loc>" + xml_escaped(loc) + "</loc>";
    // An empty date leaves the element out instead of writing an empty <lastmod>.
    if (!lastmod.empty())
        entry += "<lastmod>" + xml_escaped(lastmod) + "</lastmod>";
    return entry + "</url>\n";
}

std::string sitemap_index(const std::vector<std::string>& locs) {
    std::string index = opening("sitemapindex");
    for (const std::string& loc : locs)
        index += "<sitemap><loc>" + xml_escaped(loc) + "</loc></sitemap>\n";
    return index + "</sitemapindex>\n";
}

std::string w3c_date_time(const DateTime& utc) {
    char text[96]; // room for any int, as the compiler counts
    // The offset is fixed text and nothing is converted, so the fields must already be in UTC.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d+00:00", utc.year, utc.month,
                  utc.day, utc.hour, utc.minute, utc.second);
    return text;
}

} // namespace sitecrawler
