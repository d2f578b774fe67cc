#include "common/text/text.h"

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A byte from 0x81 up starts a double-byte GBK character when another byte follows.
bool starts_double_byte(unsigned char c) {
    return c >= 0x81 && c != 0xFF;
}

} // namespace

Text text_between(std::string_view text, std::string_view left, std::string_view right) {
    const std::size_t left_at = text.find(left);
    if (left_at == std::string_view::npos)
        return {};
    const std::size_t start = left_at + left.size();
    const std::size_t right_at = text.find(right, start);
    if (right_at == std::string_view::npos)
        return {};
    return Text(text.substr(start, right_at - start));
}

Text trim_spaces(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_space(text[begin]))
        ++begin;
    while (end > begin && is_space(text[end - 1]))
        --end;
    return Text(text.substr(begin, end - begin));
}

Text to_lower_ascii(std::string_view text) {
    Text lowered(text);
    for (std::size_t i = 0; i < lowered.size(); ++i) {
        const auto c = static_cast<unsigned char>(lowered[i]);
        if (starts_double_byte(c)) {
            ++i; // the trail byte may look like an ASCII letter
        } else if (c >= 'A' && c <= 'Z') {
            lowered[i] = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return lowered;
}

bool starts_without_case(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && to_lower_ascii(text.substr(0, start.size())) == start;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::size_t find_ignore_case(std::string_view text, std::string_view part, std::size_t from) {
    if (from > text.size())
        return std::string_view::npos;
    // Lowering keeps every byte in place, so positions carry over unchanged.
    return to_lower_ascii(text).find(to_lower_ascii(part), from);
}

bool contains_ignore_case(std::string_view text, std::string_view part) {
    return find_ignore_case(text, part) != std::string_view::npos;
}

Text replace_all(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty())
        return Text(text);
    Text replaced;
    replaced.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t found; (found = text.find(from, at)) != std::string_view::npos;) {
        replaced.append(text.substr(at, found - at));
        replaced.append(to);
        at = found + from.size();
    }
    replaced.append(text.substr(at));
    return replaced;
}

void append_percent_escape(Text& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += '%';
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

long long whole_words(std::string_view gbk) {
    return static_cast<long long>(gbk.size() / 2);
}
