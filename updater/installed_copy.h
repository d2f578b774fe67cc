#pragma once
// A copy installed by a package: its program files are the package manager's, so `update`
// replaces none of them; the start-up check still tells of a newer version.
#include <filesystem>

#include "common/text/text.h"

namespace updater {

// False for an installed copy (common/platform/data_dir.h): its program folder carries the mark
// the install rules put there. Any other folder is updated as ever (a portable one).
bool may_replace_program_files(const std::filesystem::path& program_dir);

// What an installed copy says instead of updating itself (GBK).
Text package_manager_update_text();

} // namespace updater
