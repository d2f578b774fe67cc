#include "common/net/request_headers.h"

namespace {

void append_line(Text& block, std::string_view line) {
    if (!block.empty()) {
        block += "\r\n";
    }
    block += line;
}

// The block's lines; a lone CR or LF ends a line too, so libcurl is never handed a line break.
std::vector<std::string_view> split_lines(std::string_view block) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= block.size()) {
        const std::size_t end = std::min(block.find_first_of("\r\n", start), block.size());
        if (end > start) {
            lines.push_back(block.substr(start, end - start));
        }
        start = end + 1;
    }
    return lines;
}

bool has_header_line(const std::vector<std::string_view>& lines, std::string_view name) {
    for (std::string_view line : lines) {
        if (line.size() >= name.size() &&
            to_lower_ascii(line.substr(0, name.size())) == to_lower_ascii(name)) {
            return true;
        }
    }
    return false;
}

} // namespace

Text user_agent_for(const Text& extra_headers) {
    const std::size_t at = find_ignore_case(extra_headers, "User-Agent:");
    if (at == std::string::npos) {
        return Text(default_user_agent);
    }
    const std::size_t start = at + 11;
    const std::size_t end = extra_headers.find("\r\n", start);
    return trim_spaces(std::string_view(extra_headers).substr(start, end - start));
}

Text build_header_block(const Text& extra_headers, const Text& url, const Text& cookies) {
    Text block = extra_headers;
    if (!contains_ignore_case(block, "Referer:")) {
        append_line(block, "Referer: " + url);
    }
    if (!contains_ignore_case(block, "Accept:")) {
        append_line(block, "Accept: */*");
    }
    if (!contains_ignore_case(block, "Accept-Language:")) {
        append_line(block, "Accept-Language: zh-cn");
    }
    if (!contains_ignore_case(block, "Content-Type:")) {
        append_line(block, "Content-Type: application/x-www-form-urlencoded");
    }
    if (!cookies.empty()) {
        block += "\r\nCookie: " + cookies;
    }
    return block;
}

std::vector<std::string> request_lines(const Text& agent, const Text& header_block) {
    const std::vector<std::string_view> block = split_lines(header_block);
    std::vector<std::string> lines;
    if (!has_header_line(block, "User-Agent:")) {
        lines.push_back("User-Agent: " + agent);
    }
    for (std::string_view line : block) {
        std::string sent(line);
        // libcurl reads "Name:" as "do not send Name"; "Name;" is its way to send it empty.
        const std::size_t colon = sent.find(':');
        if (colon != std::string::npos && trim_spaces(sent.substr(colon + 1)).empty()) {
            sent = sent.substr(0, colon) + ";";
        }
        lines.push_back(std::move(sent));
    }
    lines.push_back("Expect:"); // no "100-continue" round trip before a large POST body
    return lines;
}

Text single_line(std::string_view text) {
    Text line;
    for (const char c : text) {
        if (c != '\r' && c != '\n') {
            line += c;
        }
    }
    return line;
}
