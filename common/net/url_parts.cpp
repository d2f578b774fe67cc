#include "common/net/url_parts.h"

#include <charconv>

#include "common/net/uri.h"
#include "common/text/text.h"

namespace {

bool starts_with_ignore_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && to_lower_ascii(text.substr(0, prefix.size())) == prefix;
}

// The text between the marker at `marker_at` and the next "/" after it; empty when either is
// missing.
Text host_after(const Text& address, std::size_t marker_at, std::size_t marker_length) {
    if (marker_at == Text::npos)
        return {};
    const std::size_t start = marker_at + marker_length;
    const std::size_t slash = address.find('/', start);
    if (slash == Text::npos)
        return {};
    return address.substr(start, slash - start);
}

// The port after the host, or nothing when the text there is not a port number.
std::optional<int> parse_port(std::string_view digits) {
    int port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size() ||
        port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

bool has_own_scheme(std::string_view location) {
    const std::size_t colon = location.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    for (char c : location.substr(0, colon)) {
        const bool scheme_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                 (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!scheme_char) {
            return false;
        }
    }
    return true;
}

} // namespace

WebScheme web_scheme_of(std::string_view url) {
    if (starts_with_ignore_case(url, "https://"))
        return WebScheme::https;
    if (starts_with_ignore_case(url, "http://"))
        return WebScheme::http;
    return WebScheme::none;
}

std::optional<UrlParts> split_url(const Text& url) {
    // A line break would end the request line or the Referer line early.
    if (url.find_first_of(std::string_view("\r\n\0", 3)) != Text::npos) {
        return std::nullopt;
    }
    const UriParts uri = split_uri(url);
    if (!is_web_scheme(uri.scheme) || !uri.authority) {
        return std::nullopt;
    }
    UrlParts parts;
    parts.https = to_lower_ascii(uri.scheme) == "https";
    parts.host_part = *uri.authority;
    // Everything after the host as written; a query or fragment right after it gets a "/".
    parts.path = uri.path.empty() ? "/" : uri.path;
    if (uri.query) {
        parts.path += "?" + *uri.query;
    }
    if (uri.fragment) {
        parts.path += "#" + *uri.fragment;
    }
    std::string_view host = parts.host_part;
    const std::size_t bracket = host.starts_with('[') ? host.find(']') : 0;
    if (bracket == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t colon = host.find(':', bracket);
    parts.port = parts.https ? 443 : 80;
    if (colon != std::string_view::npos) {
        const auto port = parse_port(host.substr(colon + 1));
        if (!port) {
            return std::nullopt;
        }
        parts.port = *port;
        host = host.substr(0, colon);
    }
    if (host.empty() || host.find_first_of(" \t\r\n@") != std::string_view::npos) {
        return std::nullopt;
    }
    parts.host = Text(host);
    return parts;
}

// The steps of split_uri and split_url that lead to the host, on views, in plain loops: a search
// for any of several bytes is one library call per byte.
std::optional<std::string_view> url_host(std::string_view url) {
    std::size_t hash = url.size();
    for (std::size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        if (c == '\r' || c == '\n' || c == '\0')
            return std::nullopt;
        if (c == '#' && hash == url.size())
            hash = i;
    }
    std::string_view text = url.substr(0, hash);
    const std::size_t colon = text.find(':');
    const std::string_view scheme = text.substr(0, colon);
    if (colon == std::string_view::npos || !is_web_scheme(scheme))
        return std::nullopt;
    text.remove_prefix(colon + 1);
    if (!text.starts_with("//"))
        return std::nullopt;
    text.remove_prefix(2);
    std::size_t host_end = 0;
    while (host_end < text.size() && text[host_end] != '/' && text[host_end] != '?')
        ++host_end;
    std::string_view host = text.substr(0, host_end);
    const std::size_t bracket = host.starts_with('[') ? host.find(']') : 0;
    if (bracket == std::string_view::npos)
        return std::nullopt;
    const std::size_t port_colon = host.find(':', bracket);
    if (port_colon != std::string_view::npos) {
        if (!parse_port(host.substr(port_colon + 1)))
            return std::nullopt;
        host = host.substr(0, port_colon);
    }
    if (host.empty())
        return std::nullopt;
    for (const char c : host)
        if (c == ' ' || c == '\t' || c == '@') // line breaks are out already
            return std::nullopt;
    return host;
}

Text curl_url(const UrlParts& parts) {
    Text url =
        (parts.https ? "https://" : "http://") + parts.host + ":" + std::to_string(parts.port);
    for (const char c : parts.path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            append_percent_escape(url, byte);
        } else {
            url += c;
        }
    }
    return url;
}

Text resolve_location(const UrlParts& current, const Text& location) {
    const std::string_view scheme = current.https ? "https:" : "http:";
    if (location.empty()) {
        return {};
    }
    if (has_own_scheme(location)) {
        return web_scheme_of(location) != WebScheme::none ? location : Text{};
    }
    if (location.starts_with("//")) {
        return Text(scheme) + location;
    }
    const Text origin = Text(scheme) + "//" + current.host_part;
    if (location.starts_with('/')) {
        return origin + location;
    }
    const std::size_t query = current.path.find_first_of("?#");
    const Text path = current.path.substr(0, query);
    if (location.starts_with('?') || location.starts_with('#')) {
        return origin + path + location;
    }
    return origin + path.substr(0, path.rfind('/') + 1) + location;
}

ServerAddress split_server_address(const Text& address) {
    ServerAddress parts;
    const std::size_t secure_at = find_ignore_case(address, "https://");
    if (secure_at != Text::npos) {
        parts.https = true;
        parts.host = host_after(address, secure_at, 8);
    } else {
        parts.host = host_after(address, address.find("http://"), 7);
    }
    if (parts.host.empty())
        return parts;
    const Text host_slash = parts.host + "/";
    const std::size_t last = address.rfind(host_slash);
    if (last != Text::npos)
        parts.object_path = address.substr(last + host_slash.size());
    return parts;
}

std::string ServerAddress::url() const {
    return (https ? "https://" : "http://") + host + "/" + object_path;
}

Text site_file_url(const Text& url, std::string_view path) {
    const std::optional<UrlParts> parts = split_url(url);
    if (!parts)
        return {};
    return Text(parts->https ? "https://" : "http://") + parts->host_part + Text(path);
}
