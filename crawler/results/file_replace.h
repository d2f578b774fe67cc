#pragma once
// Replacing a file only when its new content is complete: the content goes into a temporary file
// beside the target (same folder, so the rename cannot cross file systems), which is renamed over
// the target at the end. On any failure the temporary file is removed and the target is untouched.
#include <filesystem>
#include <string_view>

#include "crawler/results/export.h"

class TemporaryBeside {
public:
    // Creates an empty file with a fresh name in the target's folder; created() tells whether it
    // could be made.
    explicit TemporaryBeside(const std::filesystem::path& target);
    ~TemporaryBeside();
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    bool created() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

    // Renames the temporary file over the target. False (and the temporary file removed) when the
    // rename fails.
    bool commit();

private:
    std::filesystem::path target_;
    std::filesystem::path path_;
};

// Writes `content` as the whole new content of `target`, through a temporary file beside it.
ExportOutcome write_file_replacing(const std::filesystem::path& target, std::string_view content);

// The messages for the user (GBK) when a step of the replacement fails.
Text message_cannot_create(const std::filesystem::path& target);
Text message_cannot_write(const std::filesystem::path& target);
Text message_cannot_replace(const std::filesystem::path& target);
