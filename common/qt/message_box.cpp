#include "common/qt/message_box.h"

#include <QMessageBox>

void WindowMessages::show(QWidget* parent, const QString& title, const QString& text) const {
    if (hook_) {
        hook_(title, text);
        return;
    }
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}
