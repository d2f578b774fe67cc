#include "common/net/response_headers.h"

#include <optional>

namespace {

constexpr std::size_t utf8_mark_limit = 500;

// The value of a "Name: value" line when its name is `name` (case ignored).
std::optional<std::string_view> header_value(std::string_view line, std::string_view name) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos ||
        to_lower_ascii(trim_spaces(line.substr(0, colon))) != to_lower_ascii(name)) {
        return std::nullopt;
    }
    return line.substr(colon + 1);
}

void join(Text& joined, std::string_view item) {
    if (!joined.empty()) {
        joined += "; ";
    }
    joined += item;
}

} // namespace

ResponseFields read_response_fields(const Text& raw_headers) {
    ResponseFields fields;
    std::string_view rest = raw_headers;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
        if (const auto location = header_value(line, "Location")) {
            fields.location = trim_spaces(*location);
        } else if (const auto cookie = header_value(line, "Set-Cookie")) {
            const Text item = trim_spaces(cookie->substr(0, cookie->find(';')));
            if (!item.empty()) {
                join(fields.cookies, item);
            }
        }
    }
    return fields;
}

Text response_header(const Text& raw_headers, std::string_view name) {
    Text found;
    std::string_view rest = raw_headers;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        if (const auto value = header_value(rest.substr(0, end), name)) {
            found = trim_spaces(*value);
        }
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 2);
    }
    return found;
}

bool page_is_utf8(const Bytes& body, const Text& raw_headers) {
    constexpr std::string_view mark = "utf-8";
    const std::string_view head =
        std::string_view(body).substr(0, utf8_mark_limit - 1 + mark.size());
    // Lowered as plain ASCII: the body is not GBK yet, so no byte is taken for a trail byte.
    Text lowered(head);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return contains(lowered, mark) || contains_ignore_case(raw_headers, mark);
}
