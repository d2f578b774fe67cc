#include "crawler/app/start_up.h"

#include <QApplication>

#include "common/net/http_profile.h"
#include "common/platform/instance_lock.h"
#include "common/platform/program_dir.h"
#include "common/platform/program_version.h"
#include "common/qt/qt_text.h"
#include "common/qt/skin.h"
#include "common/text/charset.h"
#include "crawler/app/main_window.h"
#include "crawler/app/settings_io.h"
#include "crawler/app/update_message.h"
#include "updater/installed_copy.h"
#include "updater/start_recovery.h"
#include "updater/update_check.h"

namespace sitecrawler {

namespace {
// When the update information names another version: its message, then `update` is started. An
// installed copy only tells of it and starts as usual. When `update` cannot be started, the
// window goes on and takes its lock back.
bool hand_off(MainWindow& window, InstanceLock& lock) {
    const bool may_update = updater::may_replace_program_files(program_directory());
    const auto show = [&window, may_update](const updater::UpdateCheck& check) {
        Text message = update_due_message(check);
        if (!may_update)
            message += "\r\n\r\n"_gbk + updater::package_manager_update_text();
        window.show_message(window.windowTitle(), to_qstring(message));
    };
    // `update` is started from the window's folder: the program folder of a portable copy.
    const auto start = [&lock, may_update](const std::filesystem::path& folder) {
        if (!may_update)
            return false;
        lock.release(); // this program touches no file any more; update must not find it held
        return updater::start_updater(folder);
    };
    return updater::hand_off_to_updater(window.program_dir(), current_version(),
                                        program_file_name(), show, start);
}
} // namespace

// The steps in this order: the lock, the data.mdb check, the settings, the skin, the update check,
// the memory timer, the version in the title, the announcement page, the list of a finished run.
StartUp start_up(MainWindow& window, InstanceLock& lock) {
    if (!lock.held()) {
        window.show_message(window.windowTitle(), to_qstring(lock.refusal()));
        return StartUp::lock_refused;
    }
    updater::recover_install_at_start(window.program_dir()); // as update does, whichever starts
    if (!window.database_present()) {
        window.show_message(window.windowTitle(), to_qstring(missing_database_message()));
        return StartUp::missing_database;
    }
    load_settings(window, window.settings_file());
    http_configure_from_profile(window.settings_file());
    attach_skin(*qApp);
    if (hand_off(window, lock))
        return StartUp::handed_off;
    if (!lock.take()) { // another program started on the folder while the lock was released
        window.show_message(window.windowTitle(), to_qstring(lock.refusal()));
        return StartUp::lock_refused;
    }
    window.start_memory_timer();
    window.show_version_in_title(to_qstring(current_version()));
    window.open_announcement();
    window.show_finished_run();
    return StartUp::ready;
}

} // namespace sitecrawler
