#include "updater/window/installed_refusal.h"

#include <cstdio>

#include <QApplication>
#include <QTranslator>

#include "common/qt/message_box.h"
#include "common/qt/qt_text.h"
#include "common/qt/qt_translation.h"
#include "common/text/charset.h"
#include "updater/installed_copy.h"

namespace updater {

int refuse_installed_copy(bool headless, int argc, char** argv) {
    const Text text = package_manager_update_text();
    if (headless) {
        std::fprintf(stdout, "%s\n", gbk_to_utf8(text).c_str());
        return 1;
    }
    QApplication application(argc, argv);
    QTranslator translator;
    load_qt_translation(application, translator);
    WindowMessages().show(nullptr, QStringLiteral("Zorvan软件更新"), to_qstring(text));
    return 1;
}

} // namespace updater
