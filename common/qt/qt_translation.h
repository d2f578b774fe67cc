#pragma once
// Qt's own buttons and dialogs in Chinese ("确定", "取消"): Qt's qtbase_zh_CN translation, when
// it is installed. The translator must outlive the application's use of it.
class QApplication;
class QTranslator;

void load_qt_translation(QApplication& application, QTranslator& translator);
