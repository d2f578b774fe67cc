// The real outside world of the result menu: the browser, the save dialog and message boxes.
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

#include "common/qt/qt_text.h"
#include "crawler/app/result_list/result_menu.h"
#include "crawler/engine/engine_profile.h"

namespace sitecrawler {

namespace {

bool is_exported_suffix(const QString& suffix) {
    return suffix.compare("xls", Qt::CaseInsensitive) == 0 ||
           suffix.compare("xlsx", Qt::CaseInsensitive) == 0 ||
           suffix.compare("csv", Qt::CaseInsensitive) == 0;
}

// "文本文档（*.xls）(*.xls)" -> "xls"
QString filter_suffix(const QString& filter) {
    const qsizetype star = filter.lastIndexOf("*.");
    if (star < 0) {
        return QStringLiteral("xls");
    }
    QString suffix = filter.mid(star + 2);
    suffix.chop(suffix.endsWith(')') ? 1 : 0);
    return suffix;
}

QString ask_save_file(QWidget* parent, const QString& folder, const QStringList& filters,
                      QString* selected_filter) {
    QFileDialog dialog(parent, QString(), folder);
    dialog.setObjectName(QStringLiteral("通用对话框1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(filter_suffix(filters.value(0)));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& f) { dialog.setDefaultSuffix(filter_suffix(f)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    if (selected_filter) {
        *selected_filter = dialog.selectedNameFilter();
    }
    return dialog.selectedFiles().constFirst();
}

void show_message(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    QMessageBox box(icon, QString(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool ask_yes_no(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, QString(), question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

ResultMenuHooks default_result_menu_hooks() {
    ResultMenuHooks hooks;
    hooks.open_address = [](const QString& address) {
        return QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
    };
    hooks.ask_save_file = ask_save_file;
    hooks.ask_yes_no = ask_yes_no;
    hooks.show_message = show_message;
    return hooks;
}

QString shown_path(const std::filesystem::path& file) {
    return QDir::toNativeSeparators(QString::fromStdU16String(file.u16string()));
}

QString export_done_message(const std::filesystem::path& file) {
    return QStringLiteral("导出完成：") + shown_path(file);
}

QString browser_failed_message(const QString& address) {
    return QStringLiteral("无法打开浏览器：") + address;
}

QStringList export_file_filters() {
    // Qt writes the filter "文本文档（*.xls）|*.xls" as "description (patterns)".
    return {QStringLiteral("文本文档（*.xls）(*.xls)"),
            QStringLiteral("Excel 工作簿（*.xlsx）(*.xlsx)"),
            QStringLiteral("CSV 文件（*.csv）(*.csv)")};
}

QString export_file_name(const QString& chosen, const QString& selected_filter) {
    if (is_exported_suffix(QFileInfo(chosen).suffix())) {
        return chosen;
    }
    return chosen + '.' + filter_suffix(selected_filter);
}

QString load_index_query_page(const std::filesystem::path& ini) {
    return to_qstring(read_setting(ini, engine_setting::index_query_page));
}

} // namespace sitecrawler
