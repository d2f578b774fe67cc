#pragma once
// The parts of an absolute http or https URL as the request layer sends it, and the target of a
// Location header relative to such a URL.
#include <optional>

#include "common/text/text.h"

struct UrlParts {
    bool https = false;
    Text host_part; // host with its ":port" as written ("example.com:8080")
    Text host;      // without the port ("[::1]" keeps its brackets)
    int port = 80;  // as written, else 443 for https, else 80
    Text path;      // from the first "/" after the host on; "/" when the URL has none
};

// Nothing for a URL that is not "http://" or "https://" (any case), host and optional port, or
// that holds a line break or a NUL.
std::optional<UrlParts> split_url(const Text& url);

// "scheme://host:port/path" as libcurl is given it: spaces, control and non-ASCII bytes (GBK) of
// the path percent-encoded, as libcurl takes no such byte in a URL; everything else as written.
Text curl_url(const UrlParts& parts);

// The absolute URL that `location` names from `current`: kept when it has its own http(s)
// scheme, else resolved against the current scheme, host and path. Empty when the location
// names another scheme or is empty.
Text resolve_location(const UrlParts& current, const Text& location);
