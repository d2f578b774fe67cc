#pragma once
// The push of a headless run, after its analysis (--push, --push-unknown, --push-dry-run): a line
// on standard error for every batch, a line for each channel at the end.
#include <filesystem>

#include "crawler/app/console_view.h"
#include "crawler/app/headless_options.h"

namespace sitecrawler {

// Checked before the run: --push without a channel that has what a call needs, the dry run's file.
// The message, or empty.
Text push_setup_error(const HeadlessOptions& options, const std::filesystem::path& ini);

// The push (or the dry run) of the finished run in `data_dir`. False when a batch was refused for
// another reason than the day's quota, its record was lost, or the dry run's file not written.
bool push_after_run(ConsoleView& view, const std::filesystem::path& data_dir,
                    const HeadlessOptions& options);

} // namespace sitecrawler
