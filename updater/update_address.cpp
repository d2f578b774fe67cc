#include "updater/update_address.h"

#include "common/platform/profile.h"
#include "common/text/charset.h"

namespace {
const Text update_section = "update";

Text host_after(const Text& path, std::size_t marker_at, std::size_t marker_length) {
    if (marker_at == Text::npos)
        return {};
    const std::size_t start = marker_at + marker_length;
    const std::size_t slash = path.find('/', start);
    if (slash == Text::npos)
        return {};
    return path.substr(start, slash - start);
}

bool is_hex_digest(const std::string& text) {
    if (text.size() != 64)
        return false;
    for (char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (!hex)
            return false;
    }
    return true;
}
} // namespace

std::string UpdateAddress::url() const {
    return (https ? "https://" : "http://") + host + "/" + object_path;
}

UpdateAddress split_download_address(const Text& path) {
    UpdateAddress address;
    address.path = path;
    const std::size_t secure_at = find_ignore_case(path, "https://");
    if (secure_at != Text::npos) {
        address.https = true;
        address.host = host_after(path, secure_at, 8);
    } else {
        address.host = host_after(path, path.find("http://"), 7);
    }
    if (address.host.empty())
        return address;
    const Text host_slash = address.host + "/";
    const std::size_t last = path.rfind(host_slash);
    if (last != Text::npos)
        address.object_path = path.substr(last + host_slash.size());
    return address;
}

UpdateAddress read_update_address(const std::filesystem::path& program_dir) {
    const auto ini = program_dir / "set.ini";
    const Text name = profile_read(ini, update_section, "name");
    UpdateAddress address = split_download_address(profile_read(ini, update_section, "path"));
    address.name = name;
    return address;
}

std::string read_expected_sha256(const std::filesystem::path& program_dir) {
    const std::string digest = to_lower_ascii(
        trim_spaces(profile_read(program_dir / "set.ini", update_section, "sha256")));
    return is_hex_digest(digest) ? digest : std::string();
}

Text empty_address_message() {
    return "服务器地址为空或者新软件地址为空，或者手工打开set.ini文件，找到软件下载地址手工更新！"_gbk;
}
