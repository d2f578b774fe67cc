/*
 * Decides whether the updater may replace a folder's program files, and supplies the message for a
 * packaged copy.
 */
#include "updater/installed_copy.h"

#include "common/platform/data_dir.h"
#include "common/text/charset.h"

namespace updater {

bool may_replace_program_files(const std::filesystem::path& program_dir) {
    return !is_installed_copy(program_dir);
}

Text package_manager_update_text() {
    return "本程序由软件包安装，不能用 update 更新，请用系统的软件包管理器（如 apt）更新。"_gbk;
}

} // namespace updater
