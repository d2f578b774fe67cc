#include "crawler/app/window_main.h"

#include <cstring>

#include <QApplication>
#include <QTimer>
#include <QTranslator>

#include "common/platform/data_dir.h"
#include "common/platform/instance_lock.h"
#include "common/qt/qt_translation.h"
#include "common/qt/window_application.h"
#include "crawler/app/main_window.h"
#include "crawler/app/start_up.h"

namespace sitecrawler {

namespace {
// The file named after `--screenshot`, or nothing.
const char* screenshot_file(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0)
            return argv[i + 1];
    }
    return nullptr;
}

void save_screenshot_and_quit(MainWindow& window, const QString& file) {
    // After the first paint, so that the page and the fonts are in.
    QTimer::singleShot(300, &window, [&window, file] {
        const bool saved = window.grab().save(file, "PNG");
        QCoreApplication::exit(saved ? 0 : 1);
    });
}
} // namespace

int run_window(int argc, char** argv) {
    const std::unique_ptr<QApplication> app = make_window_application(argc, argv, "sitecrawler");
    if (!app)
        return 1;
    QTranslator translator;
    load_qt_translation(*app, translator);

    const std::filesystem::path data_dir = data_directory();
    InstanceLock lock(data_dir); // before the window reads a file of the folder
    MainWindow window(data_dir);
    switch (start_up(window, lock)) {
    case StartUp::missing_database:
    case StartUp::lock_refused:
        return 1;
    case StartUp::handed_off:
        return 0;
    case StartUp::ready:
        break;
    }
    window.show();
    if (const char* file = screenshot_file(argc, argv))
        save_screenshot_and_quit(window, QString::fromLocal8Bit(file));
    return app->exec();
}

} // namespace sitecrawler
