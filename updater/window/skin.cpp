#include "updater/window/skin.h"

#include <QApplication>
#include <QFile>

static void load_skin_resource() {
#ifdef UPDATER_HAS_SKIN
    // The resource lives in a static library: register it before the first use.
    Q_INIT_RESOURCE(update_window);
#endif
}

void attach_skin(QApplication& application) {
    load_skin_resource();
    QFile skin(QStringLiteral(":/updater/skin.qss"));
    if (skin.open(QIODevice::ReadOnly))
        application.setStyleSheet(QString::fromUtf8(skin.readAll()));
}

void detach_skin(QApplication& application) {
    application.setStyleSheet(QString());
}
