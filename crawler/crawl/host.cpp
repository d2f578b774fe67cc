#include "crawler/crawl/host.h"

#include <unordered_set>

#include "common/net/url_parts.h"

namespace sitecrawler {

namespace {
// Whether `url` is written as normal_url writes it, read without taking it apart: a lower-case
// scheme, an ASCII host without capitals, a port (other than the scheme's) in plain digits, and
// a path. Nearly every link of a crawl is; the others are taken apart and written anew.
bool is_written_normally(std::string_view url) {
    const bool https = url.starts_with("https://");
    if (!https && !url.starts_with("http://"))
        return false;
    const std::optional<std::string_view> host = url_host(url);
    if (!host)
        return false;
    for (const char c : *host)
        if (static_cast<unsigned char>(c) >= 0x80 || (c >= 'A' && c <= 'Z'))
            return false;
    std::string_view rest = url.substr((https ? 8 : 7) + host->size());
    if (rest.starts_with(':')) {
        std::size_t end = 1;
        while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9')
            ++end;
        const std::string_view digits = rest.substr(1, end - 1);
        // url_host read the port as a number from 1 to 65535 already
        if (digits.starts_with('0') || digits == (https ? "443" : "80"))
            return false;
        rest.remove_prefix(end);
    }
    return rest.starts_with('/');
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
    if (is_written_normally(input))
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

Text normal_url(Text&& input) {
    if (is_written_normally(input))
        return std::move(input);
    return normal_url(static_cast<const Text&>(input));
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
