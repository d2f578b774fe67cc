#include "updater/install.h"

#include <algorithm>
#include <iterator>
#include <system_error>
#include <vector>

#include "common/platform/file_names.h"
#include "updater/sha256.h"

namespace {
namespace fs = std::filesystem;

const char staging_name[] = ".update-staging";
const char backup_name[] = ".update-backup";

// The main program's name must be a plain file name in the program folder.
bool is_plain_file_name(const fs::path& name) {
    return !name.empty() && name == name.filename() && name != "." && name != "..";
}

// Removes a regular file or link at `path`; anything else (a folder) is left alone.
void remove_file(const fs::path& path) {
    std::error_code ignored;
    const auto status = fs::symlink_status(path, ignored);
    if (fs::is_regular_file(status) || fs::is_symlink(status))
        fs::remove(path, ignored);
}

bool write_archive(const fs::path& from, const fs::path& to) {
    remove_file(to);
    std::error_code failed;
    fs::copy_file(from, to, fs::copy_options::none, failed);
    if (failed)
        remove_file(to);
    return !failed;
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

// Renames each staged file over its target, keeping the old one in the backup folder; on a
// failure every replaced file is put back.
class Replacement {
public:
    Replacement(fs::path program_dir)
        : program_dir_(std::move(program_dir)), staging_(program_dir_ / staging_name),
          backup_(program_dir_ / backup_name) {}

    bool replace_all(const std::vector<fs::path>& files) {
        for (const auto& relative : files) {
            if (!replace(relative)) {
                roll_back();
                return false;
            }
        }
        return true;
    }

private:
    struct Done {
        fs::path relative;
        bool had_old = false;
    };

    bool replace(const fs::path& relative) {
        std::error_code failed;
        const fs::path target = program_dir_ / relative;
        fs::create_directories(target.parent_path(), failed);
        if (failed)
            return false;
        const fs::file_status old_status = fs::symlink_status(target, failed);
        const bool had_old = fs::exists(old_status);
        if (fs::is_regular_file(old_status))
            keep_executable(old_status, staging_ / relative);
        if (had_old) {
            fs::create_directories((backup_ / relative).parent_path(), failed);
            fs::rename(target, backup_ / relative, failed);
            if (failed)
                return false;
        }
        fs::rename(staging_ / relative, target, failed);
        if (failed) {
            if (had_old)
                fs::rename(backup_ / relative, target, failed);
            return false;
        }
        done_.push_back({relative, had_old});
        return true;
    }

    void roll_back() {
        std::error_code ignored;
        for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
            const fs::path target = program_dir_ / it->relative;
            if (it->had_old)
                fs::rename(backup_ / it->relative, target, ignored);
            else
                fs::remove(target, ignored);
        }
        done_.clear();
    }

    fs::path program_dir_;
    fs::path staging_;
    fs::path backup_;
    std::vector<Done> done_;
};

// The user's database and settings are data, not program: the archive's copy only fills a gap.
bool keeps_existing_file(const fs::path& program_dir, const fs::path& relative) {
    std::error_code ignored;
    return (relative == "data.mdb" || relative == "set.ini") &&
           fs::exists(fs::symlink_status(program_dir / relative, ignored));
}

InstallOutcome extract_and_replace(const InstallRequest& request, const fs::path& archive) {
    const fs::path staging = request.program_dir / staging_name;
    const fs::path backup = request.program_dir / backup_name;
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    fs::remove_all(backup, ignored);
    const auto files = extract_to_staging(archive, staging, request.limits);
    const fs::path name = path_from_gbk(request.name);
    const bool holds_program =
        files && std::find(files->begin(), files->end(), name) != files->end();
    std::vector<fs::path> replaced_files;
    if (files)
        std::copy_if(
            files->begin(), files->end(), std::back_inserter(replaced_files),
            [&](const fs::path& file) { return !keeps_existing_file(request.program_dir, file); });
    const bool replaced =
        holds_program && Replacement(request.program_dir).replace_all(replaced_files);
    fs::remove_all(staging, ignored);
    fs::remove_all(backup, ignored);
    return replaced ? InstallOutcome::installed : InstallOutcome::extraction_failed;
}
} // namespace

InstallOutcome install_update(const InstallRequest& request, CompletedDownload& download) {
    const std::int64_t size = download.file().empty() ? 0 : download.size();
    if (size == failure_answer_length) {
        download.remove();
        return InstallOutcome::failure_answer;
    }
    if (size == 0) {
        download.remove();
        return InstallOutcome::nothing_returned;
    }
    const bool verified =
        !request.sha256.empty() && sha256_of_file(download.file()) == request.sha256;
    if (!verified || !is_plain_file_name(path_from_gbk(request.name))) {
        download.remove();
        return InstallOutcome::verification_failed;
    }
    const fs::path archive = request.program_dir / "update.zip";
    const bool written = write_archive(download.file(), archive);
    download.remove();
    if (!written)
        return InstallOutcome::write_failed;
    const InstallOutcome outcome = extract_and_replace(request, archive);
    if (outcome == InstallOutcome::installed) {
        std::error_code ignored;
        fs::remove(archive, ignored);
    }
    return outcome;
}
