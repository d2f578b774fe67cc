#include "updater/replacement.h"

#include <optional>
#include <system_error>

#include "common/platform/file_system.h"
#include "updater/install_journal.h"

namespace updater {

namespace {
namespace fs = std::filesystem;

bool exists_here(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// A program that was executable stays so, also when the archive was made without Unix modes.
void keep_executable(const fs::file_status& old_status, const fs::path& replacement) {
    constexpr auto executable =
        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const fs::perms old_exec = old_status.permissions() & executable;
    std::error_code ignored;
    if (old_exec != fs::perms::none)
        fs::permissions(replacement, old_exec, fs::perm_options::add, ignored);
}

// A second name for the old file in the backup; where the file system has no hard links, a copy
// that gets the name only when complete (a partial copy put back would break the program).
bool keep_in_backup(const fs::path& file, const fs::path& kept) {
    std::error_code failed;
    if (fs::is_directory(fs::symlink_status(file, failed)) || failed)
        return false; // a folder is not replaced by a file
    fs::create_directories(kept.parent_path(), failed);
    if (failed)
        return false;
    fs::create_hard_link(file, kept, failed);
    if (!failed)
        return true;
    fs::path partial = kept;
    partial += ".partial";
    fs::remove(partial, failed);
    if (!failed)
        fs::copy(file, partial, fs::copy_options::copy_symlinks, failed);
    if (!failed)
        fs::rename(partial, kept, failed);
    if (!failed)
        return true;
    fs::remove(partial, failed);
    return false;
}

// The program folder and the install's two folders in it.
struct Folders {
    explicit Folders(fs::path program_dir)
        : program(std::move(program_dir)), staging(program / staging_folder_name),
          backup(program / backup_folder_name) {}

    // Puts back what one entry of the plan changed; false when its old file cannot be put back.
    // The backup's copy is renamed over the target, so the name is never missing; when the new
    // file never came in, both are one file and the rename leaves it as it is.
    bool undo(const JournalEntry& entry) const {
        std::error_code failed;
        const fs::path target = program / entry.relative;
        if (entry.had_old) {
            if (exists_here(backup / entry.relative))
                fs::rename(backup / entry.relative, target, failed);
        } else if (!exists_here(staging / entry.relative) && exists_here(target)) {
            fs::remove(target, failed); // the new file went in where there was none
        }
        return !failed;
    }

    bool undo_all(const Journal& journal) const {
        bool all = true;
        for (auto it = journal.entries.rbegin(); it != journal.entries.rend(); ++it)
            all = undo(*it) && all;
        return all && sync_file_system(program);
    }

    // Once the backup holds no only copy (all put back, or the journal committed). The journal
    // goes last, so that a kill in between leaves the rest to the next start.
    bool clean_up() const {
        std::error_code failed;
        fs::remove_all(backup, failed);
        if (!failed)
            fs::remove_all(staging, failed);
        return !failed && remove_journal(program);
    }

    fs::path program, staging, backup;
};

// One plan, one step after the other; `after_step` may stop it anywhere.
class Replacement {
public:
    Replacement(const fs::path& program_dir, const InstallStepHook& after_step)
        : folders_(program_dir), after_step_(after_step) {}

    ReplaceEnd run(const std::vector<fs::path>& files) {
        plan(files);
        if (!write_journal(folders_.program, journal_))
            return roll_back(); // nothing has moved: only the staging folder goes
        if (!step())
            return ReplaceEnd::interrupted;
        for (const JournalEntry& entry : journal_.entries) {
            const std::optional<bool> moved = move_in(entry);
            if (!moved)
                return ReplaceEnd::interrupted;
            if (!*moved)
                return roll_back();
        }
        // The renames reach the disk before the mark that says they are all done.
        journal_.committed = true;
        if (!sync_file_system(folders_.program) || !write_journal(folders_.program, journal_)) {
            // The mark may have reached the disk all the same (only the folder's fsync failed).
            if (read_journal(folders_.program).journal.committed)
                return finish();
            return roll_back();
        }
        if (!step())
            return ReplaceEnd::interrupted;
        return finish();
    }

private:
    bool step() const { return !after_step_ || after_step_(); }

    void plan(const std::vector<fs::path>& files) {
        for (const fs::path& relative : files) {
            const fs::path target = folders_.program / relative;
            std::error_code ignored;
            const fs::file_status old_status = fs::symlink_status(target, ignored);
            if (fs::is_regular_file(old_status))
                keep_executable(old_status, folders_.staging / relative);
            journal_.entries.push_back({relative, fs::exists(old_status)});
        }
    }

    // The old file kept in the backup, then the new one renamed over it: the name always holds
    // one of them, so a kill anywhere leaves every program (and `update` to finish the job).
    // Nothing when the hook stopped it, false when a step failed.
    std::optional<bool> move_in(const JournalEntry& entry) {
        std::error_code failed;
        const fs::path target = folders_.program / entry.relative;
        fs::create_directories(target.parent_path(), failed);
        if (failed)
            return false;
        if (entry.had_old) {
            if (!keep_in_backup(target, folders_.backup / entry.relative))
                return false;
            if (!step())
                return std::nullopt;
        }
        fs::rename(folders_.staging / entry.relative, target, failed);
        if (failed)
            return false;
        if (!step())
            return std::nullopt;
        return true;
    }

    // The journal goes last: a backup left without it would be put back by the next start.
    ReplaceEnd finish() {
        std::error_code failed;
        fs::remove_all(folders_.backup, failed);
        if (!step())
            return ReplaceEnd::interrupted;
        if (!failed)
            fs::remove_all(folders_.staging, failed);
        if (!step())
            return ReplaceEnd::interrupted;
        if (!failed)
            remove_journal(folders_.program);
        return step() ? ReplaceEnd::replaced : ReplaceEnd::interrupted;
    }

    ReplaceEnd roll_back() {
        // What cannot be undone now is left to the journal and the next start.
        if (folders_.undo_all(journal_))
            folders_.clean_up();
        return ReplaceEnd::rolled_back;
    }

    Folders folders_;
    const InstallStepHook& after_step_;
    Journal journal_;
};

// A backup without a journal is what an updater from before the journal left when it was killed
// mid-replacement: its files are the only old copies, so they go back.
bool restore_unjournalled_backup(const Folders& folders) {
    if (!exists_here(folders.backup))
        return true;
    std::vector<fs::path> files;
    std::error_code failed;
    for (auto it = fs::recursive_directory_iterator(folders.backup, failed);
         !failed && it != fs::recursive_directory_iterator(); it.increment(failed)) {
        if (!fs::is_directory(it->symlink_status(failed)) && !failed)
            files.push_back(it->path().lexically_relative(folders.backup));
    }
    for (const fs::path& relative : files) {
        if (failed)
            break;
        fs::create_directories((folders.program / relative).parent_path(), failed);
        if (!failed)
            fs::rename(folders.backup / relative, folders.program / relative, failed);
    }
    if (failed || !sync_file_system(folders.program))
        return false;
    fs::remove_all(folders.backup, failed);
    return !failed;
}
} // namespace

ReplaceEnd replace_program_files(const fs::path& program_dir, const std::vector<fs::path>& files,
                                 const InstallStepHook& after_step) {
    return Replacement(program_dir, after_step).run(files);
}

bool recover_interrupted_install(const fs::path& program_dir) {
    remove_journal_temporary(program_dir);
    const Folders folders(program_dir);
    const JournalRead read = read_journal(program_dir);
    switch (read.state) {
    case JournalState::missing: {
        // Without a journal a staging folder is only an extraction that never got further.
        std::error_code failed;
        fs::remove_all(folders.staging, failed);
        return restore_unjournalled_backup(folders) && !failed;
    }
    case JournalState::unreadable:
        return false; // which copy is the only one is unknown: touch nothing
    case JournalState::present:
        break;
    }
    if (!read.journal.committed && !folders.undo_all(read.journal))
        return false;
    return folders.clean_up();
}

} // namespace updater
