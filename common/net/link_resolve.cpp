#include "common/net/link_resolve.h"

#include <algorithm>

namespace {
// Section 5.2.4: "." and ".." segments removed.
Text remove_dot_segments(std::string_view input) {
    Text output;
    while (!input.empty()) {
        if (input.substr(0, 3) == "../") {
            input.remove_prefix(3);
        } else if (input.substr(0, 2) == "./") {
            input.remove_prefix(2);
        } else if (input.substr(0, 3) == "/./") {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.substr(0, 4) == "/../" || input == "/..") {
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            std::size_t last = output.rfind('/');
            output.resize(last == Text::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            std::size_t next = input.find('/', 1);
            output.append(input.substr(0, next));
            input = next == std::string_view::npos ? std::string_view() : input.substr(next);
        }
    }
    return output;
}

// Section 5.2.3.
Text merge_paths(const UriParts& base, const Text& reference_path) {
    if (base.authority && base.path.empty())
        return "/" + reference_path;
    std::size_t slash = base.path.rfind('/');
    if (slash == Text::npos)
        return reference_path;
    return base.path.substr(0, slash + 1) + reference_path;
}

// Whether a segment of `path` is "." or "..": only then does remove_dot_segments change it.
bool has_dot_segment(std::string_view path) {
    std::size_t dots = 0; // the dots the segment so far consists of, 3 when it holds another byte
    for (const char c : path) {
        if (c == '/') {
            if (dots == 1 || dots == 2)
                return true;
            dots = 0;
        } else {
            dots = c == '.' && dots < 3 ? dots + 1 : 3;
        }
    }
    return dots == 1 || dots == 2;
}

// As trim_spaces, without a copy.
std::string_view trimmed(std::string_view text) {
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

// The fragment is never part of a resolved link.
Text compose(const UriParts& parts) {
    Text url = parts.scheme + ":";
    if (parts.authority)
        url += "//" + *parts.authority;
    url += parts.path;
    if (parts.query)
        url += "?" + *parts.query;
    return url;
}
} // namespace

LinkResolver::LinkResolver(const Text& page_url) : base_(split_uri(page_url)) {
    valid_ = is_web_scheme(base_.scheme);
    base_.scheme = to_lower_ascii(base_.scheme);
    if (base_.authority)
        base_.authority = to_lower_ascii(*base_.authority);
    origin_ = base_.scheme + ":";
    if (base_.authority)
        origin_ += "//" + *base_.authority;
}

std::optional<Text> LinkResolver::resolve_plainly(std::string_view link) const {
    if (link.empty() || link.find('#') != std::string_view::npos)
        return std::nullopt;
    if (link.front() == '/' && !link.starts_with("//")) {
        if (has_dot_segment(link.substr(0, link.find('?'))))
            return std::nullopt;
        Text url;
        url.reserve(origin_.size() + link.size());
        return url.append(origin_).append(link);
    }
    const std::size_t colon = link.find(':');
    if (colon == std::string_view::npos || !is_web_scheme(link.substr(0, colon)))
        return std::nullopt;
    std::string_view rest = link.substr(colon + 1);
    if (rest.starts_with("//")) {
        std::size_t path = 2;
        while (path < rest.size() && rest[path] != '/' && rest[path] != '?')
            ++path;
        rest.remove_prefix(path);
    }
    if (has_dot_segment(rest.substr(0, rest.find('?'))))
        return std::nullopt;
    return Text(link);
}

std::optional<Text> LinkResolver::resolve(std::string_view link) const {
    if (!valid_)
        return std::nullopt;
    link = trimmed(link);
    if (std::optional<Text> plain = resolve_plainly(link))
        return plain;
    UriParts reference = split_uri(link);
    if (!reference.scheme.empty()) {
        if (!is_web_scheme(reference.scheme))
            return std::nullopt;
        reference.path = remove_dot_segments(reference.path);
        return compose(reference);
    }
    UriParts target;
    target.scheme = base_.scheme;
    if (reference.authority) {
        target.authority = std::move(reference.authority);
        target.path = remove_dot_segments(reference.path);
        target.query = std::move(reference.query);
    } else {
        target.authority = base_.authority;
        if (reference.path.empty()) {
            target.path = base_.path;
            target.query = reference.query ? reference.query : base_.query;
        } else {
            target.path = remove_dot_segments(reference.path.front() == '/'
                                                  ? reference.path
                                                  : merge_paths(base_, reference.path));
            target.query = std::move(reference.query);
        }
    }
    return compose(target);
}

std::optional<Text> resolve_link(const Text& page_url, const Text& link) {
    return LinkResolver(page_url).resolve(link);
}
