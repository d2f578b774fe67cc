#include "updater/update_check.h"

#include "common/platform/process.h"
#include "common/text/charset.h"
#include "updater/update_settings.h"

namespace updater {

UpdateCheck check_for_update(const std::filesystem::path& program_dir, const Text& current_version,
                             const std::string& program_file_name) {
    const auto info = fetch_update_info(program_dir);
    if (!info)
        return {};
    const auto ini = settings_file(program_dir);
    write_setting(ini, update_setting::name.name, utf8_to_gbk(program_file_name));
    write_setting(ini, update_setting::path.name, info->download_address);
    write_setting(ini, update_setting::sha256.name, info->sha256);
    if (current_version == info->version)
        return {};
    return {true, current_version, info->version, info->notice};
}

bool start_updater(const std::filesystem::path& program_dir) {
    return start_program(program_dir / "update");
}

bool hand_off_to_updater(const std::filesystem::path& program_dir, const Text& current_version,
                         const std::string& program_file_name,
                         const std::function<void(const UpdateCheck&)>& show,
                         const std::function<bool(const std::filesystem::path&)>& start) {
    const UpdateCheck check = check_for_update(program_dir, current_version, program_file_name);
    if (!check.update_due)
        return false;
    show(check);
    return start(program_dir);
}

} // namespace updater
