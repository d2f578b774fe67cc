#include <cstdio>

#include "common/net/http_profile.h"
#include "common/net/network_init.h"
#include "common/platform/instance_lock.h"
#include "common/platform/program_dir.h"
#include "common/platform/program_version.h"
#include "common/platform/settings.h"
#include "common/text/charset.h"
#include "updater/installed_copy.h"
#include "updater/start_recovery.h"
#include "updater/window/headless_update.h"
#include "updater/window/update_command.h"
#include "updater/window/update_window.h"

namespace {
// Answers what needs no program folder; -1 when the command goes on to an update.
int answer_without_update(const updater::UpdateCommand& command) {
    if (!command.error.empty()) {
        std::fprintf(stderr, "update: %s (see --help)\n", command.error.c_str());
        return 2;
    }
    if (command.mode == updater::UpdateMode::help) {
        std::fputs(updater::update_usage().c_str(), stdout);
        return 0;
    }
    if (command.mode == updater::UpdateMode::version) {
        std::printf("update %s\n", gbk_to_utf8(current_version()).c_str());
        return 0;
    }
    return -1;
}

// A message on standard error, or in a message box; then the end, with 1.
int refuse(bool headless, int argc, char** argv, const Text& message) {
    return headless ? updater::refuse_headless_update(message)
                    : updater::refuse_update_window(argc, argv, message);
}
} // namespace

int main(int argc, char** argv) {
    init_network();
    const updater::UpdateCommand command = updater::parse_update_command(argc, argv);
    if (const int code = answer_without_update(command); code >= 0)
        return code;
    const bool headless = command.mode == updater::UpdateMode::headless;
    // An installed copy's files are its package's: nothing is recovered or replaced there.
    if (!updater::may_replace_program_files(program_directory()))
        return refuse(headless, argc, argv, updater::package_manager_update_text());
    // Nothing of the folder is touched while sitecrawler or another update runs there: update
    // replaces sitecrawler's files. sitecrawler releases the lock before it starts update.
    const InstanceLock lock(program_directory());
    if (!lock.held())
        return refuse(headless, argc, argv, lock.refusal());
    // An install that a kill cut short is finished or undone before anything else; when that
    // fails, every install refuses to begin, so the backup stays.
    updater::recover_install_at_start(program_directory());
    // Every request trusts set.ini's ca_file, as sitecrawler's do.
    http_configure_from_profile(settings_file(program_directory()));
    if (headless)
        return updater::run_headless_update();
    return updater::run_update_window(argc, argv);
}
