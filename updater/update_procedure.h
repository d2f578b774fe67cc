#pragma once
// The update procedure that the start button runs on the worker: read and split the address,
// download, install. It reports through UpdateView, which the window, the headless runner and the
// tests implement.
#include <filesystem>

#include "updater/archive_extract.h"
#include "updater/download.h"
#include "updater/replacement.h"
#include "updater/update_control.h"

namespace updater {

// What the procedure tells the user.
enum class UpdateMessage {
    empty_address,   // set.ini names no host or no object path
    failed,          // no digest to check, or the download or install failed
    installed,       // the new version is in place
    download_failed, // the server refused the archive
};

class UpdateView : public DownloadObserver {
public:
    virtual void set_start_enabled(bool enabled) = 0;
    // The install has begun: from here on the cancel button cannot cancel.
    virtual void install_started() = 0;
    virtual void reset_progress() = 0; // the progress bar back to 0
    // A message box with an OK button; the procedure does not wait for it.
    virtual void show_message(UpdateMessage message) = 0;
    // A completed install: the updater ends once the completion message is confirmed.
    virtual void finish() = 0;
};

enum class UpdateEnd { installed, failed, cancelled };

struct UpdateSettings {
    DownloadSettings download;
    ExtractLimits limits;
    InstallStepHook install_step_hook; // tests only (replacement.h)
};

// From section "update" of set.ini: `time_slice` (seconds, default 300) and `max_download_mb`
// (the largest archive downloaded, in MiB; default 1024, the extraction's own cap).
UpdateSettings read_update_settings(const std::filesystem::path& program_dir);

UpdateEnd run_update(const std::filesystem::path& program_dir, DownloadState& state,
                     const UpdateSettings& settings, UpdateView& view, UpdateControl& control);

} // namespace updater
