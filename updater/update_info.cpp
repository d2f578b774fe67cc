// Fetching and reading the update information file.
#include <algorithm>
#include <map>

#include "common/net/curl_transfer.h"
#include "common/net/http.h"
#include "common/net/request_headers.h"
#include "common/net/url_parts.h"
#include "common/text/charset.h"
#include "updater/update_check.h"
#include "updater/update_settings.h"

namespace updater {

namespace {
constexpr std::size_t max_info_bytes = 64 * 1024;
// Start-up waits for the check: 5 s to connect, 10 s in all (the settings may make them shorter).
constexpr int connect_ms = 5000;
constexpr int total_ms = 10000;
constexpr int max_redirects = 3;

// A GET of a UTF-8 address, bounded in time, redirects and size; nothing unless it ends complete
// with status 200. An https address stays https through its redirects.
std::optional<std::string> fetch_small(const std::string& url) {
    const auto parts = split_url(url);
    if (!parts)
        return std::nullopt;
    const HttpSettings settings = http_settings();
    TransferRequest request;
    request.url = curl_url(*parts);
    request.user_agent = default_user_agent;
    request.follow_redirects = true;
    request.max_redirects = max_redirects;
    request.https_only = parts->https;
    request.accept_encoding = false;
    request.connect_timeout_ms = std::min(connect_ms, settings.connect_timeout_ms);
    request.receive_timeout_ms = std::min(total_ms, settings.receive_timeout_ms);
    request.total_timeout_ms = std::min(total_ms, settings.total_timeout_ms);
    request.max_body_bytes = max_info_bytes;
    TransferResult result = perform_transfer(request);
    if (!result.answered || result.body_cut || result.status != 200)
        return std::nullopt;
    return std::move(result.body);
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
    const Text url = read_setting(settings_file(program_dir), update_setting::info_url);
    if (url.empty())
        return std::nullopt;
    const auto body = fetch_small(gbk_to_utf8(url));
    if (!body)
        return std::nullopt;
    return parse_update_info(*body);
}

} // namespace updater
