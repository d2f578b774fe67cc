#include "crawler/crawl/link_resolve.h"

#include <cctype>

namespace {
bool is_scheme_char(char c, bool first) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u) && u < 0x80)
        return true;
    return !first && ((std::isdigit(u) && u < 0x80) || c == '+' || c == '-' || c == '.');
}

// The scheme of a reference ("http" of "http://x"), empty when it has none.
Text scheme_of(std::string_view reference) {
    for (std::size_t i = 0; i < reference.size(); ++i) {
        char c = reference[i];
        if (c == ':')
            return i == 0 ? Text() : Text(reference.substr(0, i));
        if (!is_scheme_char(c, i == 0))
            return {};
    }
    return {};
}

// Splits a reference as RFC 3986 appendix B does (the fragment is dropped).
LinkParts split_reference(std::string_view text) {
    LinkParts parts;
    std::size_t hash = text.find('#');
    if (hash != std::string_view::npos)
        text = text.substr(0, hash);
    parts.scheme = scheme_of(text);
    if (!parts.scheme.empty())
        text.remove_prefix(parts.scheme.size() + 1);
    if (text.substr(0, 2) == "//") {
        text.remove_prefix(2);
        std::size_t end = text.find_first_of("/?");
        parts.authority = Text(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end);
    }
    std::size_t question = text.find('?');
    if (question != std::string_view::npos) {
        parts.query = Text(text.substr(question + 1));
        text = text.substr(0, question);
    }
    parts.path = Text(text);
    return parts;
}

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
Text merge_paths(const LinkParts& base, const Text& reference_path) {
    if (base.authority && base.path.empty())
        return "/" + reference_path;
    std::size_t slash = base.path.rfind('/');
    if (slash == Text::npos)
        return reference_path;
    return base.path.substr(0, slash + 1) + reference_path;
}

Text compose(const LinkParts& parts) {
    Text url = parts.scheme + ":";
    if (parts.authority)
        url += "//" + *parts.authority;
    url += parts.path;
    if (parts.query)
        url += "?" + *parts.query;
    return url;
}

bool is_web_scheme(const Text& scheme) {
    Text lowered = to_lower_ascii(scheme);
    return lowered == "http" || lowered == "https";
}
} // namespace

LinkResolver::LinkResolver(const Text& page_url) : base_(split_reference(page_url)) {
    valid_ = is_web_scheme(base_.scheme);
    base_.scheme = to_lower_ascii(base_.scheme);
    if (base_.authority)
        base_.authority = to_lower_ascii(*base_.authority);
}

std::optional<Text> LinkResolver::resolve(const Text& link) const {
    if (!valid_)
        return std::nullopt;
    LinkParts reference = split_reference(trim_spaces(link));
    if (!reference.scheme.empty()) {
        if (!is_web_scheme(reference.scheme))
            return std::nullopt;
        reference.path = remove_dot_segments(reference.path);
        return compose(reference);
    }
    LinkParts target;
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
