#pragma once
// The scope of a crawl beyond its site: which found URLs are stored (an include and an exclude
// pattern) and which query parameters are taken out of them first (tracking parameters that
// make one page look like many).
#include <optional>
#include <string>
#include <string_view>

#include "common/text/text.h"

namespace sitecrawler {

// The setting keys a bad pattern is reported by.
inline constexpr std::string_view include_pattern_key = "include_pattern";
inline constexpr std::string_view exclude_pattern_key = "exclude_pattern";

struct LinkScope {
    // Regular expressions (common/text/regex.h) that make_link_scope compiled, searched in the
    // whole URL, ASCII case ignored, "$" the URL's end. Empty: no such pattern.
    Text include_pattern;
    Text exclude_pattern;
    // Parameter names taken out of a query, compared case-sensitively; an entry ending in "*"
    // names every parameter that begins with the rest ("utm_*").
    TextList dropped_parameters;
};

// The scope of the settings texts: the two patterns (white space around them cut; empty is
// none) and a comma-separated list of parameter names ("utm_*,ref,from"; empty entries skipped).
// Nothing when a pattern does not compile; `bad_key`, when given, is then set to its key.
std::optional<LinkScope> make_link_scope(const Text& include, const Text& exclude,
                                         const Text& drop_query_parameters, std::string* bad_key);

// Whether `url` is stored: it matches the include pattern, if any, and not the exclude pattern.
bool in_scope(const LinkScope& scope, const Text& url);

// `url` without the query parameters that `scope` drops; the others keep their order and
// spelling, a query left empty loses its "?", the fragment is kept as is. A URL that loses no
// parameter comes back unchanged.
Text without_dropped_parameters(const LinkScope& scope, const Text& url);

} // namespace sitecrawler
