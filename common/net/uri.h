#pragma once
// A URI reference taken apart as RFC 3986, appendix B does it: scheme, authority, path, query
// and fragment, each exactly as written. The one splitter behind the request URL (url_parts.h)
// and the resolution of a page's links (link_resolve.h).
#include <optional>
#include <string_view>

#include "common/text/text.h"

struct UriParts {
    Text scheme;                   // without ":"; empty when the reference has none
    std::optional<Text> authority; // after "//", up to the path, query or fragment
    Text path;
    std::optional<Text> query;    // without "?"
    std::optional<Text> fragment; // without "#"
};

// A scheme is an ASCII letter followed by letters, digits, "+", "-" or ".", before the first ":".
UriParts split_uri(std::string_view reference);

// "http" or "https" in any case.
bool is_web_scheme(std::string_view scheme);
