#pragma once
// What either program does first at its start, under the folder's lock: an install that a kill
// cut short is finished or rolled back (replacement.h) and the archive it left is removed. So a
// start of `sitecrawler` completes the job as well as one of `update`, whichever runs first.
#include <filesystem>

namespace updater {

// Recovers the running program's folder when `locked_folder`, the folder whose lock the caller
// holds, is that folder (so that no `update` works there meanwhile) and the copy is no installed
// one (its files are the package's). False when an interrupted install could not be brought to
// one version: its journal and backup then stay, and no install begins.
bool recover_install_at_start(const std::filesystem::path& locked_folder);

} // namespace updater
