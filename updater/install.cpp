#include "updater/install.h"

#include <algorithm>
#include <iterator>
#include <system_error>
#include <vector>

#include "common/platform/file_names.h"
#include "updater/replacement.h"
#include "updater/sha256.h"

namespace updater {

namespace {
namespace fs = std::filesystem;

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

// The user's database and settings are data, not program: the archive's copy only fills a gap.
bool keeps_existing_file(const fs::path& program_dir, const fs::path& relative) {
    std::error_code ignored;
    return (relative == "data.mdb" || relative == "set.ini") &&
           fs::exists(fs::symlink_status(program_dir / relative, ignored));
}

// The journal, the backup and the staging folder are the install's own (".update-..."): an
// archive entry there would overwrite them mid-replacement.
bool holds_reserved_name(const std::vector<fs::path>& files) {
    return std::any_of(files.begin(), files.end(), [](const fs::path& file) {
        return file.begin()->string().rfind(".update-", 0) == 0;
    });
}

bool step(const InstallStepHook& after_step) {
    return !after_step || after_step();
}

InstallOutcome extract_and_replace(const InstallRequest& request, const fs::path& archive,
                                   const InstallStepHook& after_step) {
    // Only with no interrupted replacement left may the staging and backup folders be emptied.
    if (!recover_interrupted_install(request.program_dir))
        return InstallOutcome::extraction_failed;
    const fs::path staging = request.program_dir / staging_folder_name;
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    fs::remove_all(request.program_dir / backup_folder_name, ignored);
    const auto files = extract_to_staging(archive, staging, request.limits);
    if (!step(after_step))
        return InstallOutcome::interrupted;
    const fs::path name = path_from_gbk(request.name);
    if (!files || std::find(files->begin(), files->end(), name) == files->end() ||
        holds_reserved_name(*files)) {
        fs::remove_all(staging, ignored);
        return InstallOutcome::extraction_failed;
    }
    std::vector<fs::path> replaced_files;
    std::copy_if(
        files->begin(), files->end(), std::back_inserter(replaced_files),
        [&](const fs::path& file) { return !keeps_existing_file(request.program_dir, file); });
    switch (replace_program_files(request.program_dir, replaced_files, after_step)) {
    case ReplaceEnd::replaced:
        return InstallOutcome::installed;
    case ReplaceEnd::interrupted:
        return InstallOutcome::interrupted;
    case ReplaceEnd::rolled_back:
        break;
    }
    return InstallOutcome::extraction_failed;
}

InstallOutcome install_archive(const InstallRequest& request, CompletedDownload& download,
                               const fs::path& archive, const InstallStepHook& after_step) {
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
    const bool written = write_archive(download.file(), archive);
    download.remove();
    if (!written)
        return InstallOutcome::write_failed;
    if (!step(after_step))
        return InstallOutcome::interrupted;
    return extract_and_replace(request, archive, after_step);
}
} // namespace

InstallOutcome install_update(const InstallRequest& request, CompletedDownload& download,
                              const InstallStepHook& after_step) {
    const fs::path archive = request.program_dir / archive_file_name;
    const InstallOutcome outcome = install_archive(request, download, archive, after_step);
    // The archive is there only while an install runs: a refused one goes as well, and so does
    // one that an earlier install left.
    if (outcome != InstallOutcome::interrupted)
        remove_file(archive);
    return outcome;
}

} // namespace updater
