#pragma once
// The texts of sitemap XML (sitemaps.org, 0.9): the <urlset> of pages and the <sitemapindex> of
// sitemap files, UTF-8, one element a line.
#include <string>
#include <string_view>
#include <vector>

#include "common/text/time_text.h"

namespace sitecrawler {

inline constexpr std::string_view sitemap_namespace = "http://www.sitemaps.org/schemas/sitemap/0.9";

// `utf8` as XML text: & < > ' " as entities. A control character, which XML 1.0 cannot hold even
// as an entity, is percent-encoded as a URL writes it.
std::string xml_escaped(std::string_view utf8);

// The declaration and the opening <urlset>; its closing.
std::string urlset_head();
std::string urlset_tail();
// One <url> line: its <loc> and, when given, its <lastmod>.
std::string url_entry(std::string_view loc, std::string_view lastmod = {});

// The index naming each file's address.
std::string sitemap_index(const std::vector<std::string>& locs);

// A W3C date-time in UTC: "2024-05-03T08:05:09+00:00".
std::string w3c_date_time(const DateTime& utc);

} // namespace sitecrawler
