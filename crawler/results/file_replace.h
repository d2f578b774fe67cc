#pragma once
// An export replaces its file only when the new content is complete (common/platform's
// FileReplacement); this is the export's side of it: the outcome and the user's messages for
// each step that can fail.
#include <filesystem>
#include <string_view>

#include "common/platform/atomic_file.h"
#include "crawler/results/export.h"

namespace sitecrawler {

// Writes `content` as the whole new content of `target`, through a temporary file beside it.
ExportOutcome write_file_replacing(const std::filesystem::path& target, std::string_view content);

// The outcome of a replacement of `target` that got as far as `step`.
ExportOutcome export_outcome(ReplaceStep step, const std::filesystem::path& target);

// The messages for the user (GBK) when a step of the replacement fails.
Text message_cannot_create(const std::filesystem::path& target);
Text message_cannot_write(const std::filesystem::path& target);
Text message_cannot_replace(const std::filesystem::path& target);

} // namespace sitecrawler
