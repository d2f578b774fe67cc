#include "crawler/crawl/host.h"

#include <algorithm>
#include <unordered_set>

#include "common/net/url_parts.h"

namespace sitecrawler {

namespace {
bool is_normal_host_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// A port as normal_url writes it: digits without a leading zero, up to 65535, not the scheme's own.
bool is_normal_port(std::string_view port, bool https) {
    if (port.empty() || port.size() > 5 || port.front() == '0')
        return false;
    int value = 0;
    for (const char c : port) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= 65535 && value != (https ? 443 : 80);
}

// Whether normal_url would give `url` back as it is, read without splitting it: a lower-case web
// scheme, a host of lower-case letters, digits, dots and hyphens, a port written as normal_url
// writes one, then "/". Most links of a crawled page are, and this costs no allocation.
bool is_normal_already(std::string_view url) {
    const bool https = url.starts_with("https://");
    if (!https && !url.starts_with("http://"))
        return false;
    const std::size_t start = https ? 8 : 7;
    const std::size_t end = url.find_first_of("/?#", start);
    if (end == std::string_view::npos || url[end] != '/')
        return false;
    const std::string_view authority = url.substr(start, end - start);
    const std::size_t colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    if (host.empty() ||
        !std::all_of(host.begin(), host.end(), [](char c) { return is_normal_host_character(c); }))
        return false;
    return colon == std::string_view::npos || is_normal_port(authority.substr(colon + 1), https);
}

Text last_two_labels(const Text& host) {
    std::size_t last = host.rfind('.');
    if (last == Text::npos)
        return host;
    std::size_t before = last == 0 ? Text::npos : host.rfind('.', last - 1);
    return before == Text::npos ? host : host.substr(before + 1);
}
} // namespace

// The crawl's own text rule, not a URI split: everything up to the first "/" after the marker
// counts ("a.com?x" of "http://a.com?x/"), and "http://" is searched anywhere.
Text host_of_url(const Text& url, HostOptions options) {
    Text lowered = to_lower_ascii(url);
    if (lowered.empty() || lowered.back() != '/')
        lowered += '/';
    Text host;
    if (web_scheme_of(lowered) == WebScheme::https) {
        host = text_between(lowered, "https://", "/");
    } else {
        if (!contains(lowered, "http://"))
            lowered = "http://" + lowered;
        host = text_between(lowered, "http://", "/");
    }
    if (options.root_domain)
        host = last_two_labels(host);
    if (!options.keep_port) {
        std::size_t colon = host.find(':');
        if (colon != Text::npos)
            host.resize(colon);
    }
    return host;
}

Text host_without_port(const Text& host) {
    const std::size_t end = host.starts_with('[') ? host.find(']') : 0;
    const std::size_t colon = host.find(':', end == Text::npos ? host.size() : end);
    return host.substr(0, colon);
}

Text url_with_scheme(const Text& input) {
    if (web_scheme_of(input) != WebScheme::none)
        return input;
    return "http://" + input;
}

Text normal_url(const Text& input) {
    if (is_normal_already(input))
        return input;
    Text url = url_with_scheme(input);
    const std::optional<UrlParts> parts = split_url(url);
    if (!parts)
        return url;
    Text normal = parts->https ? "https://" : "http://";
    normal += to_lower_ascii(parts->host);
    if (parts->port != (parts->https ? 443 : 80))
        normal += ":" + std::to_string(parts->port);
    return normal + parts->path;
}

Text site_of_url(const Text& url) {
    return host_of_url(normal_url(url), {.keep_port = true});
}

void dedupe_list(TextList& list) {
    std::vector<bool> keep(list.size());
    {
        std::unordered_set<std::string_view> seen;
        seen.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            keep[i] = seen.insert(list[i]).second;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!keep[i])
            continue;
        if (kept != i)
            list[kept] = std::move(list[i]);
        ++kept;
    }
    list.resize(kept);
}

} // namespace sitecrawler
