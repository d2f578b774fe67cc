#pragma once
// The replacement of program files by the staged new ones, completed or undone as a whole. The
// plan is journalled (install_journal.h) before the first file moves; each old file is kept in
// ".update-backup" as a hard link, then its new one from ".update-staging" is renamed over it.
// When every new file is in, the journal is marked committed and only then are the backup and the
// staging folder removed. No moment leaves a program file missing, so a start of either program
// after a kill at any step finds the journal and finishes (committed) or rolls back (not yet
// committed): the folder is all old or all new.
#include <filesystem>
#include <functional>
#include <vector>

namespace updater {

inline constexpr char staging_folder_name[] = ".update-staging";
inline constexpr char backup_folder_name[] = ".update-backup";

// Test hook: called after every step of the install; false stops the install right there, with
// nothing cleaned up, as a kill would.
using InstallStepHook = std::function<bool()>;

enum class ReplaceEnd { replaced, rolled_back, interrupted };

// Moves the staged `files` (relative paths) into the program folder. The staging folder must hold
// them and no journal may exist (recover_interrupted_install ran before).
ReplaceEnd replace_program_files(const std::filesystem::path& program_dir,
                                 const std::vector<std::filesystem::path>& files,
                                 const InstallStepHook& after_step = {});

// Finishes or undoes a replacement that a kill interrupted; every start of either program calls it
// before anything else, and every install before it touches the staging or backup folder. False
// when the folder could not be brought to one version: the journal and the backup then stay, and
// no install may begin.
bool recover_interrupted_install(const std::filesystem::path& program_dir);

} // namespace updater
