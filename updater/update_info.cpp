// Fetching and reading the update information file.
#include <curl/curl.h>
#include <map>
#include <memory>

#include "common/platform/profile.h"
#include "common/text/charset.h"
#include "updater/update_check.h"

namespace {
constexpr std::size_t max_info_bytes = 64 * 1024;

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

size_t keep_capped(char* data, size_t size, size_t count, void* body) {
    auto& kept = *static_cast<std::string*>(body);
    const size_t bytes = size * count;
    if (kept.size() + bytes > max_info_bytes)
        return 0;
    kept.append(data, bytes);
    return bytes;
}

// A GET bounded in time, redirects and size; nothing unless it ends with status 200.
std::optional<std::string> fetch_small(const std::string& url) {
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return std::nullopt;
    const bool https = to_lower_ascii(url).rfind("https://", 0) == 0;
    const char* protocols = https ? "https" : "http,https";
    std::string body;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &keep_capped);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    long status = 0;
    if (curl_easy_perform(handle) != CURLE_OK ||
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200)
        return std::nullopt;
    return body;
}

// Keys of section [update], values as written (UTF-8).
std::map<std::string, std::string> update_section_keys(std::string_view text) {
    std::map<std::string, std::string> keys;
    bool in_update = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string line = trim_spaces(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            in_update = to_lower_ascii(trim_spaces(line.substr(1, line.size() - 2))) == "update";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (in_update && equals != std::string::npos)
            keys.emplace(to_lower_ascii(trim_spaces(line.substr(0, equals))),
                         trim_spaces(line.substr(equals + 1)));
    }
    return keys;
}

// "\n" in the notice is a line break ("\r\n", as the message box shows it).
std::string unescape_notice(const std::string& notice) {
    std::string text;
    for (std::size_t i = 0; i < notice.size(); ++i) {
        if (notice[i] == '\\' && i + 1 < notice.size() && notice[i + 1] == 'n') {
            text += "\r\n";
            ++i;
        } else {
            text += notice[i];
        }
    }
    return text;
}

bool is_digest(const std::string& text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}
} // namespace

std::optional<UpdateInfo> parse_update_info(std::string_view utf8) {
    if (utf8.rfind("\xEF\xBB\xBF", 0) == 0)
        utf8.remove_prefix(3);
    if (utf8.find('\0') != std::string_view::npos)
        return std::nullopt;
    auto keys = update_section_keys(utf8);
    const std::string sha256 = to_lower_ascii(keys["sha256"]);
    // The address is checked as the updater gets it: "path=\xEF\xBB\xBF" is no address in GBK.
    const Text address = utf8_to_gbk(keys["path"]);
    if (!keys.count("version") || address.empty() || !is_digest(sha256))
        return std::nullopt;
    return UpdateInfo{utf8_to_gbk(keys["version"]), utf8_to_gbk(unescape_notice(keys["notice"])),
                      address, sha256};
}

std::optional<UpdateInfo> fetch_update_info(const std::filesystem::path& program_dir) {
    const Text url =
        trim_spaces(profile_read(program_dir / "set.ini", "settings", "update_info_url"));
    if (url.empty())
        return std::nullopt;
    const auto body = fetch_small(gbk_to_utf8(url));
    if (!body)
        return std::nullopt;
    return parse_update_info(*body);
}
