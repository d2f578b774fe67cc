#include "crawler/app/start_up.h"

#include <QApplication>

#include "common/net/http_profile.h"
#include "common/platform/instance_lock.h"
#include "common/platform/program_dir.h"
#include "common/platform/program_version.h"
#include "common/qt/qt_text.h"
#include "common/qt/skin.h"
#include "crawler/app/main_window.h"
#include "crawler/app/settings_io.h"
#include "crawler/app/update_message.h"
#include "updater/update_check.h"

namespace sitecrawler {

namespace {
// When the update information names another version: its message, then `update` is started.
// When it cannot be started, the window goes on and takes its lock back.
bool hand_off(MainWindow& window, InstanceLock& lock) {
    const auto show = [&window](const updater::UpdateCheck& check) {
        window.show_message(window.windowTitle(), to_qstring(update_due_message(check)));
    };
    const auto start = [&lock](const std::filesystem::path& program_dir) {
        lock.release(); // this program touches no file any more; update must not find it held
        return updater::start_updater(program_dir);
    };
    return updater::hand_off_to_updater(window.program_dir(), current_version(),
                                        program_file_name(), show, start);
}
} // namespace

// The steps in this order: the lock, the data.mdb check, the settings, the skin, the update check,
// the memory timer, the version in the title, the announcement page.
StartUp start_up(MainWindow& window, InstanceLock& lock) {
    if (!lock.held()) {
        window.show_message(window.windowTitle(), to_qstring(instance_running_message()));
        return StartUp::already_running;
    }
    if (!window.database_present()) {
        window.show_message(window.windowTitle(),
                            QStringLiteral("data.mdb数据库文件不存在，请联系作者获取！！！"));
        return StartUp::missing_database;
    }
    load_settings(window, window.settings_file());
    http_configure_from_profile(window.settings_file());
    attach_skin(*qApp);
    if (hand_off(window, lock))
        return StartUp::handed_off;
    if (!lock.take()) { // another program started on the folder while the lock was released
        window.show_message(window.windowTitle(), to_qstring(instance_running_message()));
        return StartUp::already_running;
    }
    window.start_memory_timer();
    window.show_version_in_title(to_qstring(current_version()));
    window.open_announcement();
    return StartUp::ready;
}

} // namespace sitecrawler
