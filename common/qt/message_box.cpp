#include "common/qt/message_box.h"

#include <QMessageBox>

void WindowMessages::show(QWidget* parent, const QString& title, const QString& text) const {
    if (hook_) {
        hook_(title, text);
        return;
    }
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

bool WindowMessages::ask(QWidget* parent, const QString& title, const QString& text) const {
    if (question_hook_)
        return question_hook_(title, text);
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}
