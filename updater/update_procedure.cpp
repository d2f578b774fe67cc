#include "updater/update_procedure.h"

#include "updater/install.h"
#include "updater/update_address.h"
#include "updater/update_settings.h"

namespace updater {

namespace {
void show_failure(UpdateView& view) {
    view.show_message(UpdateMessage::failed);
}

UpdateEnd report_install(InstallOutcome outcome, UpdateView& view) {
    switch (outcome) {
    case InstallOutcome::installed:
        view.show_message(UpdateMessage::installed);
        view.finish();
        return UpdateEnd::installed;
    case InstallOutcome::failure_answer:
        view.show_message(UpdateMessage::download_failed);
        view.reset_progress();
        break;
    default:
        show_failure(view);
        break;
    }
    view.set_start_enabled(true);
    return UpdateEnd::failed;
}
} // namespace

UpdateSettings read_update_settings(const std::filesystem::path& program_dir) {
    const auto ini = settings_file(program_dir);
    UpdateSettings settings;
    settings.download.time_slice_seconds = read_setting(ini, update_setting::time_slice);
    settings.download.max_download_bytes =
        std::int64_t{read_setting(ini, update_setting::max_download_mb)} << 20;
    return settings;
}

UpdateEnd run_update(const std::filesystem::path& program_dir, DownloadState& state,
                     const UpdateSettings& settings, UpdateView& view, UpdateControl& control) {
    view.set_start_enabled(false);
    const UpdateAddress address = read_update_address(program_dir);
    if (!address.complete()) {
        view.show_message(UpdateMessage::empty_address);
        view.set_start_enabled(true);
        return UpdateEnd::failed;
    }
    // Without a digest to check it against, nothing downloaded may be installed.
    const std::string sha256 = read_expected_sha256(program_dir);
    if (sha256.empty()) {
        show_failure(view);
        view.set_start_enabled(true);
        return UpdateEnd::failed;
    }
    DownloadResult result =
        download_file(address, state, settings.download, view, control.cancel_flag());
    // A cancel that came with the last read still means no install and no message.
    if (result.end == DownloadEnd::cancelled || !control.begin_install())
        return UpdateEnd::cancelled;
    view.install_started();
    const InstallRequest request{program_dir, address.name, sha256, settings.limits};
    return report_install(install_update(request, result.download, settings.install_step_hook),
                          view);
}

} // namespace updater
