#include "common/net/uri.h"

namespace {
bool is_scheme_char(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

// The scheme of a reference ("http" of "http://x"), empty when it has none.
Text scheme_of(std::string_view reference) {
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const char c = reference[i];
        if (c == ':')
            return i == 0 ? Text() : Text(reference.substr(0, i));
        if (!is_scheme_char(c, i == 0))
            return {};
    }
    return {};
}
} // namespace

UriParts split_uri(std::string_view text) {
    UriParts parts;
    const std::size_t hash = text.find('#');
    if (hash != std::string_view::npos) {
        parts.fragment = Text(text.substr(hash + 1));
        text = text.substr(0, hash);
    }
    parts.scheme = scheme_of(text);
    if (!parts.scheme.empty())
        text.remove_prefix(parts.scheme.size() + 1);
    if (text.substr(0, 2) == "//") {
        text.remove_prefix(2);
        const std::size_t end = text.find_first_of("/?");
        parts.authority = Text(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end);
    }
    const std::size_t question = text.find('?');
    if (question != std::string_view::npos) {
        parts.query = Text(text.substr(question + 1));
        text = text.substr(0, question);
    }
    parts.path = Text(text);
    return parts;
}

bool is_web_scheme(std::string_view scheme) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if ((scheme.size() != 4 && scheme.size() != 5) || lower(scheme[0]) != 'h' ||
        lower(scheme[1]) != 't' || lower(scheme[2]) != 't' || lower(scheme[3]) != 'p')
        return false;
    return scheme.size() == 4 || lower(scheme[4]) == 's';
}
