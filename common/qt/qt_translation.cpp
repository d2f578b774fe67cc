#include "common/qt/qt_translation.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

void load_qt_translation(QApplication& application, QTranslator& translator) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator.load(QStringLiteral("qtbase_zh_CN"), folder))
        application.installTranslator(&translator);
}
