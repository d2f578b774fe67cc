#pragma once
// Replacing a file only when its new content is complete: the content goes into a temporary file
// beside the target (same folder, so the rename cannot cross file systems), reaches the disk
// (fsync), is renamed over the target and the rename is made durable (fsync of the folder). A
// crash leaves the old file or the new one, never a part of it; on any failure the temporary file
// is removed and the target is untouched.
#include <filesystem>
#include <string_view>

#include "common/platform/file_handle.h"

// How far a replacement got: the first step that failed, or done.
enum class ReplaceStep {
    done,
    cannot_create,     // no temporary file could be made beside the target
    cannot_write,      // writing the content or getting it to the disk failed
    cannot_replace,    // the rename over the target failed
    folder_not_synced, // the target is replaced, but its folder's fsync failed
};

// Done as far as the target's content goes (a failed folder sync leaves the new file in place).
inline bool target_replaced(ReplaceStep step) {
    return step == ReplaceStep::done || step == ReplaceStep::folder_not_synced;
}

struct ReplaceOptions {
    // Permission bits of the new file, less the process's umask.
    unsigned mode = 0666;
    // The new file takes the permission bits of the file it replaces (or `mode`, umask aside,
    // when there is none), so that a file the user made private stays private.
    bool keep_target_mode = false;
    // The temporary file is the target's name + ".new", taken over from a write that was killed
    // before its rename (for files of one writer). Otherwise every write picks a fresh name, so
    // that writers in other processes never share one.
    bool fixed_temporary_name = false;
};

// The temporary file of a write with fixed_temporary_name: what a kill before its rename leaves.
std::filesystem::path fixed_temporary_path(const std::filesystem::path& target);

// A temporary file beside `target` that becomes the target at commit(). Its content is written
// through write(), or by a library that opens temporary_path() by name itself.
class FileReplacement {
public:
    explicit FileReplacement(const std::filesystem::path& target,
                             const ReplaceOptions& options = {});
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool created() const { return !temporary_.empty(); }
    const std::filesystem::path& temporary_path() const { return temporary_; }

    // Appends to the temporary file; false on any failure.
    bool write(std::string_view content);
    // Gets the content to the disk and renames the temporary file over the target; a content
    // that a write() failed to complete never replaces it.
    ReplaceStep commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    FileHandle file_;
    bool write_failed_ = false;
};

// Writes `content` as the whole new content of `target`.
ReplaceStep replace_file_contents(const std::filesystem::path& target, std::string_view content,
                                  const ReplaceOptions& options = {});
