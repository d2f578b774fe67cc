#include "updater/update_address.h"

#include "updater/update_settings.h"

namespace updater {

namespace {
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

UpdateAddress split_download_address(const Text& path) {
    return UpdateAddress{split_server_address(path), {}, path};
}

UpdateAddress read_update_address(const std::filesystem::path& program_dir) {
    const auto ini = settings_file(program_dir);
    const Text name = read_setting(ini, update_setting::name);
    UpdateAddress address = split_download_address(read_setting(ini, update_setting::path));
    address.name = name;
    return address;
}

std::string read_expected_sha256(const std::filesystem::path& program_dir) {
    const std::string digest =
        to_lower_ascii(read_setting(settings_file(program_dir), update_setting::sha256));
    return is_hex_digest(digest) ? digest : std::string();
}

} // namespace updater
