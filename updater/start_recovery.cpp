#include "updater/start_recovery.h"

#include <system_error>

#include "common/platform/program_dir.h"
#include "updater/install.h"
#include "updater/installed_copy.h"
#include "updater/replacement.h"

namespace updater {

bool recover_install_at_start(const std::filesystem::path& locked_folder) {
    const std::filesystem::path program_dir = program_directory();
    std::error_code failed;
    if (!may_replace_program_files(program_dir) ||
        !std::filesystem::equivalent(locked_folder, program_dir, failed) || failed)
        return true; // nothing here is this start's to recover
    if (!recover_interrupted_install(program_dir))
        return false;
    const std::filesystem::path archive = program_dir / archive_file_name;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(archive, failed)))
        std::filesystem::remove(archive, failed);
    return true;
}

} // namespace updater
