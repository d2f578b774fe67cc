#include "common/platform/profile.h"

#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/atomic_file.h"
#include "common/text/charset.h"

// The file is kept as its lines. Section and key names compare as the Windows profile functions
// compare them (ASCII letters without case); the comparison is made on the UTF-8 form, where
// every byte of a Chinese character is above 0x7F and cannot be taken for a letter.
namespace {
namespace fs = std::filesystem;

// A settings file is a few hundred bytes; a larger one is not ours and is left alone (this also
// bounds the memory its lines take).
constexpr std::uintmax_t profile_size_limit = 1024 * 1024;
const std::string utf8_bom = "\xEF\xBB\xBF";

struct ProfileFile {
    bool bom = false;
    std::string line_end = "\n";
    std::vector<std::string> lines;
};

enum class Loaded { missing, read, unusable };

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The name of a section line ("[选择框]"), or nothing for any other line.
std::optional<std::string_view> section_name(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    return trim(line.substr(0, line.find(']')));
}

// The key of a "key=value" line, or nothing for a comment, a section or a line without "=".
std::optional<std::string_view> key_name(std::string_view line) {
    const std::string_view trimmed = trim(line);
    const auto equals = line.find('=');
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[' ||
        equals == std::string_view::npos)
        return std::nullopt;
    return trim(line.substr(0, equals));
}

// As the profile functions read a value: blanks around it and one pair of quotes are dropped.
std::string_view value_of(std::string_view line) {
    std::string_view value = trim(line.substr(line.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value.substr(0, value.find('\0'));
}

Loaded load(const fs::path& ini, ProfileFile& file) {
    std::error_code error;
    const auto size = fs::file_size(ini, error);
    if (error)
        return fs::exists(ini, error) ? Loaded::unusable : Loaded::missing;
    if (size > profile_size_limit)
        return Loaded::unusable;
    std::ifstream in(ini, std::ios::binary);
    std::string contents(size, '\0');
    if (!in || !in.read(contents.data(), static_cast<std::streamsize>(size)))
        return Loaded::unusable;
    std::string_view rest = contents;
    if (rest.starts_with(utf8_bom)) {
        file.bom = true;
        rest.remove_prefix(utf8_bom.size());
    }
    const auto first_break = rest.find('\n');
    if (first_break != std::string_view::npos && first_break > 0 && rest[first_break - 1] == '\r')
        file.line_end = "\r\n";
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // Every carriage return at the end: a value read as "v\r" from "k=v\r\r\n" would read
        // as "v" once a write has saved the line with one line end.
        while (line.ends_with('\r'))
            line.remove_suffix(1);
        file.lines.emplace_back(line);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return Loaded::read;
}

// Line index of the section header, or lines.size().
std::size_t find_section(const ProfileFile& file, std::string_view section) {
    for (std::size_t i = 0; i < file.lines.size(); ++i)
        if (auto name = section_name(file.lines[i]); name && same_name(*name, section))
            return i;
    return file.lines.size();
}

// The line after the last line of the section starting at `header`.
std::size_t section_end(const ProfileFile& file, std::size_t header) {
    std::size_t i = header + 1;
    while (i < file.lines.size() && !section_name(file.lines[i]))
        ++i;
    return i;
}

// Line index of the key within the section starting at `header`.
std::optional<std::size_t> find_key(const ProfileFile& file, std::size_t header,
                                    std::string_view key) {
    const std::size_t end = section_end(file, header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (auto name = key_name(file.lines[i]); name && same_name(*name, key))
            return i;
    return std::nullopt;
}

bool is_blank(const std::string& line) {
    return trim(line).empty();
}

void set_key(ProfileFile& file, const std::string& section, const std::string& key,
             const std::string& value) {
    const std::size_t header = find_section(file, section);
    if (header == file.lines.size()) {
        if (!file.lines.empty() && !is_blank(file.lines.back()))
            file.lines.emplace_back();
        file.lines.push_back("[" + section + "]");
        file.lines.push_back(key + "=" + value);
        return;
    }
    if (const auto found = find_key(file, header, key)) {
        // The key keeps the spelling it has in the file.
        file.lines[*found] = std::string(*key_name(file.lines[*found])) + "=" + value;
        return;
    }
    // A new key goes after the section's last line that is not blank.
    std::size_t at = section_end(file, header);
    while (at > header + 1 && is_blank(file.lines[at - 1]))
        --at;
    file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(at), key + "=" + value);
}

std::string contents_of(const ProfileFile& file) {
    std::string contents = file.bom ? utf8_bom : std::string();
    for (const std::string& line : file.lines)
        contents += line + file.line_end;
    return contents;
}

bool has_line_break(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// Names that the file could not give back as written are refused, and so is a value with a
// line break: its second line would be read as a key or a section of its own.
bool can_store(const std::string& section, const std::string& key, const std::string& value) {
    const std::string_view trimmed_key = trim(key);
    return !trim(section).empty() && section.find(']') == std::string::npos &&
           !trimmed_key.empty() && key.find('=') == std::string::npos &&
           trimmed_key.front() != ';' && trimmed_key.front() != '[' && !has_line_break(section) &&
           !has_line_break(key) && !has_line_break(value);
}

// A symbolic link keeps pointing at the file it named.
fs::path file_to_replace(const fs::path& ini) {
    std::error_code error;
    if (!fs::is_symlink(ini, error))
        return ini;
    fs::path target = fs::canonical(ini, error);
    return error ? ini : target;
}

std::mutex& write_mutex() {
    static std::mutex mutex;
    return mutex;
}
} // namespace

Text profile_read(const fs::path& ini, const Text& section, const Text& key,
                  const Text& default_value) {
    ProfileFile file;
    if (load(ini, file) != Loaded::read)
        return default_value;
    const std::size_t header = find_section(file, trim(gbk_to_utf8(section)));
    if (header == file.lines.size())
        return default_value;
    const auto found = find_key(file, header, trim(gbk_to_utf8(key)));
    return found ? utf8_to_gbk(value_of(file.lines[*found])) : default_value;
}

bool profile_write(const fs::path& ini, const Text& section, const Text& key, const Text& value) {
    const std::string utf8_section = gbk_to_utf8(section);
    const std::string utf8_key = gbk_to_utf8(key);
    const std::string utf8_value = gbk_to_utf8(value);
    if (!can_store(utf8_section, utf8_key, utf8_value))
        return false;
    std::lock_guard lock(write_mutex());
    const fs::path target = file_to_replace(ini);
    ProfileFile file;
    if (load(target, file) == Loaded::unusable)
        return false;
    set_key(file, std::string(trim(utf8_section)), std::string(trim(utf8_key)), utf8_value);
    // A crash leaves either the old file or the new one, never a part of it; the file keeps the
    // permissions it had.
    return target_replaced(
        replace_file_contents(target, contents_of(file), {.mode = 0644, .keep_target_mode = true}));
}
