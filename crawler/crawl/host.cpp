#include "crawler/crawl/host.h"

#include <unordered_set>

#include "common/net/url_parts.h"

namespace sitecrawler {

namespace {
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

std::string_view host_without_port(std::string_view host) {
    const std::size_t end = host.starts_with('[') ? host.find(']') : 0;
    const std::size_t colon = host.find(':', end == std::string_view::npos ? host.size() : end);
    return host.substr(0, colon);
}

Text url_with_scheme(const Text& input) {
    if (web_scheme_of(input) != WebScheme::none)
        return input;
    return "http://" + input;
}

Text normal_url(const Text& input) {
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
