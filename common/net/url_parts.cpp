#include "common/net/url_parts.h"

#include <charconv>

namespace {

bool starts_with_ignore_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && to_lower_ascii(text.substr(0, prefix.size())) == prefix;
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

std::optional<UrlParts> split_url(const Text& url) {
    // A line break would end the request line or the Referer line early.
    if (url.find_first_of(std::string_view("\r\n\0", 3)) != Text::npos) {
        return std::nullopt;
    }
    UrlParts parts;
    std::string_view rest = url;
    if (starts_with_ignore_case(rest, "https://")) {
        parts.https = true;
        rest.remove_prefix(8);
    } else if (starts_with_ignore_case(rest, "http://")) {
        rest.remove_prefix(7);
    } else {
        return std::nullopt;
    }
    // The host part ends at the path, or at a query or fragment that follows the host directly.
    const std::size_t end = rest.find_first_of("/?#");
    parts.host_part = Text(rest.substr(0, end));
    parts.path = end == std::string_view::npos ? "/" : Text(rest.substr(end));
    if (parts.path.front() != '/') {
        parts.path.insert(0, "/");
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

Text curl_url(const UrlParts& parts) {
    static constexpr char hex[] = "0123456789ABCDEF";
    Text url =
        (parts.https ? "https://" : "http://") + parts.host + ":" + std::to_string(parts.port);
    for (const char c : parts.path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            url += '%';
            url += hex[byte >> 4];
            url += hex[byte & 0x0F];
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
        const bool web = starts_with_ignore_case(location, "http://") ||
                         starts_with_ignore_case(location, "https://");
        return web ? location : Text{};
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
