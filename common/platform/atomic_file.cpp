#include "common/platform/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "common/platform/file_system.h"

namespace {
namespace fs = std::filesystem;

// Fresh names that are taken (left by a crash, or another writer's) are skipped; past this many
// the folder is taken to refuse the file.
constexpr int name_attempts = 100;

fs::path with_suffix(const fs::path& target, const std::string& suffix) {
    fs::path name = target;
    name += suffix;
    return name;
}

fs::path fresh_temporary_name(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return with_suffix(target,
                       ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

// A private file first: its permissions are set once it exists.
unsigned creation_mode(const ReplaceOptions& options) {
    return options.keep_target_mode ? 0600 : options.mode;
}

bool set_kept_mode(const FileHandle& file, const fs::path& target, const ReplaceOptions& options) {
    const auto old_status = status_of(target);
    const unsigned mode = old_status ? old_status->permissions() : options.mode;
    return ::fchmod(file.get(), static_cast<mode_t>(mode)) == 0;
}
} // namespace

fs::path fixed_temporary_path(const fs::path& target) {
    return with_suffix(target, ".new");
}

FileReplacement::FileReplacement(const fs::path& target, const ReplaceOptions& options)
    : target_(target) {
    fs::path candidate;
    if (options.fixed_temporary_name) {
        candidate = fixed_temporary_path(target);
        std::error_code ignored;
        fs::remove(candidate, ignored);
        file_ = create_new_file(candidate, creation_mode(options));
    } else {
        for (int attempt = 0; attempt < name_attempts && !file_.valid(); ++attempt) {
            candidate = fresh_temporary_name(target);
            file_ = create_new_file(candidate, creation_mode(options));
            if (!file_.valid() && errno != EEXIST)
                break; // the folder itself refuses the file: more names will not help
        }
    }
    if (!file_.valid())
        return;
    temporary_ = candidate;
    if (options.keep_target_mode && !set_kept_mode(file_, target, options)) {
        file_.close();
        std::error_code ignored;
        fs::remove(temporary_, ignored);
        temporary_.clear();
    }
}

FileReplacement::~FileReplacement() {
    if (created()) {
        file_.close();
        std::error_code ignored;
        fs::remove(temporary_, ignored);
    }
}

bool FileReplacement::write(std::string_view content) {
    write_failed_ = write_failed_ || !file_.valid() || !file_.write_all(content);
    return !write_failed_;
}

ReplaceStep FileReplacement::commit() {
    if (!created())
        return ReplaceStep::cannot_create;
    // The data is on the disk before the rename makes the new file visible.
    if (write_failed_ || !file_.sync() || !file_.close())
        return ReplaceStep::cannot_write;
    std::error_code error;
    fs::rename(temporary_, target_, error);
    if (error)
        return ReplaceStep::cannot_replace; // the destructor removes the temporary file
    temporary_.clear();
    return sync_folder(target_.parent_path().empty() ? fs::path(".") : target_.parent_path())
               ? ReplaceStep::done
               : ReplaceStep::folder_not_synced;
}

ReplaceStep replace_file_contents(const fs::path& target, std::string_view content,
                                  const ReplaceOptions& options) {
    FileReplacement replacement(target, options);
    if (!replacement.created())
        return ReplaceStep::cannot_create;
    if (!replacement.write(content))
        return ReplaceStep::cannot_write;
    return replacement.commit();
}
