#include "common/qt/skin.h"

#include <QApplication>
#include <QFile>

// The resource lives in a static library: register it before the first use. Q_INIT_RESOURCE
// must be called outside any namespace.
static void load_skin_resource() {
    Q_INIT_RESOURCE(skin);
}

void attach_skin(QApplication& application) {
    load_skin_resource();
    QFile skin(QStringLiteral(":/skin.qss"));
    if (skin.open(QIODevice::ReadOnly))
        application.setStyleSheet(QString::fromUtf8(skin.readAll()));
}

void detach_skin(QApplication& application) {
    application.setStyleSheet(QString());
}
