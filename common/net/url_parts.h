#pragma once
// The parts of an absolute http or https URL as the request layer sends it, the target of a
// Location header relative to such a URL, and the updater's split of a download address. All on
// the one RFC 3986 splitter of uri.h where the rule is a URI's.
#include <optional>
#include <string>
#include <string_view>

#include "common/text/text.h"

struct UrlParts {
    bool https = false;
    Text host_part; // host with its ":port" as written ("example.com:8080")
    Text host;      // without the port ("[::1]" keeps its brackets)
    int port = 80;  // as written, else 443 for https, else 80
    Text path;      // from the first "/" after the host on; "/" when the URL has none
};

enum class WebScheme { none, http, https };

// Whether `url` begins with "http://" or "https://" (any case), and which.
WebScheme web_scheme_of(std::string_view url);

// Nothing for a URL that is not "http://" or "https://" (any case), host and optional port, or
// that holds a line break or a NUL.
std::optional<UrlParts> split_url(const Text& url);
// The host of split_url, as a view into `url`: no part of it is copied.
std::optional<std::string_view> url_host(std::string_view url);

// "scheme://host:port/path" as libcurl is given it: spaces, control and non-ASCII bytes (GBK) of
// the path percent-encoded, as libcurl takes no such byte in a URL; everything else as written.
Text curl_url(const UrlParts& parts);

// The address of `path` ("/robots.txt") on the scheme, host and port of `url`; empty when `url`
// is no web address.
Text site_file_url(const Text& url, std::string_view path);

// The absolute URL that `location` names from `current`: kept when it has its own http(s)
// scheme, else resolved against the current scheme, host and path. Empty when the location
// names another scheme or is empty.
Text resolve_location(const UrlParts& current, const Text& location);

// A download address taken apart by the updater's text rule: the host is the text between the
// first "https://" (any case), else the first "http://", and the next "/" after it (empty when
// either is missing); the object path is what follows the last host + "/" (without that "/").
struct ServerAddress {
    Text host;        // host (and port, when the address names one)
    Text object_path; // path on the server, without the leading "/"
    bool https = false;

    bool complete() const { return !host.empty() && !object_path.empty(); }
    // The address that is requested: https stays https (port 443), anything else is http.
    std::string url() const;
};

ServerAddress split_server_address(const Text& address);
