#include "crawler/engine/engine_cookies.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/platform/atomic_file.h"
#include "common/platform/file_handle.h"

namespace sitecrawler {

namespace {
const char* const heading = "# Netscape HTTP Cookie File\n";
const std::string http_only_mark = "#HttpOnly_";

std::vector<std::string_view> tab_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

bool is_flag(std::string_view field) {
    return field == "TRUE" || field == "FALSE";
}

bool all_digits(std::string_view field) {
    return !field.empty() && field.size() <= 20 &&
           std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Printable bytes only: a control byte in a cookie would end up in a request line.
bool printable(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// domain, subdomains flag, path, secure flag, expiry, name, value.
bool is_cookie_line(std::string_view line) {
    if (line.starts_with(http_only_mark))
        line.remove_prefix(http_only_mark.size());
    const std::vector<std::string_view> fields = tab_fields(line);
    return fields.size() == 7 && !fields[0].empty() && printable(fields[0]) && is_flag(fields[1]) &&
           fields[2].starts_with('/') && printable(fields[2]) && is_flag(fields[3]) &&
           all_digits(fields[4]) && !fields[5].empty() && printable(fields[5]) &&
           printable(fields[6]);
}

std::vector<std::string_view> text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

CookieFileReading ignored(std::string why) {
    return CookieFileReading{.lines = {}, .problem = std::move(why)};
}
} // namespace

CookieFileReading read_cookie_file(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error)))
        return {};
    const FileHandle handle = open_for_reading(file);
    if (!handle.valid())
        return ignored(std::strerror(errno));
    const std::optional<FileStatus> status = handle.status();
    if (!status || !status->regular)
        return ignored("not a regular file");
    const std::optional<std::string> text = handle.read_to_end(max_cookie_file_bytes);
    if (!text)
        return ignored("unreadable or larger than " + std::to_string(max_cookie_file_bytes) +
                       " bytes");
    CookieFileReading reading;
    for (const std::string_view line : text_lines(*text)) {
        const bool comment = line.starts_with('#') && !line.starts_with(http_only_mark);
        if (line.empty() || comment)
            continue;
        if (!is_cookie_line(line))
            return ignored("line " + std::to_string(reading.lines.size() + 1) + " is not a cookie");
        if (reading.lines.size() == max_kept_cookies)
            return ignored("more than " + std::to_string(max_kept_cookies) + " cookies");
        reading.lines.emplace_back(line);
    }
    return reading;
}

std::string cookie_file_text(const std::vector<std::string>& lines) {
    std::string text = heading;
    for (const std::string& line : lines)
        text += line + '\n';
    return text;
}

std::optional<std::string> EngineCookies::load() {
    if (file_.empty())
        return std::nullopt;
    CookieFileReading reading = read_cookie_file(file_);
    jar_.add(reading.lines);
    saved_ = jar_.lines();
    return std::move(reading.problem);
}

bool EngineCookies::save() {
    if (file_.empty())
        return true;
    std::vector<std::string> lines = jar_.lines();
    if (lines == saved_ && (lines.empty() || std::filesystem::exists(file_)))
        return true;
    // Whatever stood at the name (a link included) is replaced, never written through.
    const ReplaceStep step = replace_file_contents(file_, cookie_file_text(lines), {.mode = 0600});
    if (!target_replaced(step))
        return false;
    saved_ = std::move(lines);
    return true;
}

} // namespace sitecrawler
