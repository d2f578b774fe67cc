#include "crawler/app/start_up.h"

#include "crawler/app/main_window.h"
#include "crawler/app/settings_io.h"

#ifndef SITECRAWLER_VERSION
#define SITECRAWLER_VERSION ""
#endif

// The steps in this order: the data.mdb check, the settings, the skin, (the update check), the
// memory timer, the version in the title, the announcement page.
bool start_up(MainWindow& window) {
    if (!window.database_present()) {
        window.show_message(window.windowTitle(),
                            QStringLiteral("data.mdb数据库文件不存在，请联系作者获取！！！"));
        return false;
    }
    load_settings(window, window.settings_file());
    window.attach_skin();
    // The update check (hand-off to `update`) runs here, after the skin and before the rest.
    window.start_memory_timer();
    window.show_version_in_title(QStringLiteral(SITECRAWLER_VERSION));
    window.open_announcement();
    return true;
}
