/*
 * Appends an action to a list's existing popup menu that asks for a text file and passes its path
 * to a callback. The menu must have been installed before, as it is looked up by object name among
 * the list's children. Dialog and callback are both passed in, so the action itself knows nothing
 * of what the file is used for.
 */
#include "crawler/app/result_list/url_list_item.h"

#include <QFileDialog>
#include <QMenu>
#include <utility>

namespace sitecrawler {

QStringList url_list_file_filters() {
    return {QStringLiteral("文本文档 (*.txt)"), QStringLiteral("所有文件 (*)")};
}

AskOpenFile default_ask_open_file() {
    return [](QWidget* parent, const QString& folder) {
        QFileDialog dialog(parent, QString(), folder);
        dialog.setObjectName(QStringLiteral("通用对话框1"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(url_list_file_filters());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
}

QAction* add_url_list_item(QWidget* list, const std::filesystem::path& program_dir,
                           std::function<void(const std::filesystem::path& file)> check_list,
                           AskOpenFile ask_open_file) {
    // A null list and a list without the menu end alike: nothing is added and the caller gets
    // null.
    auto* menu = list ? list->findChild<QMenu*>(QStringLiteral("右键")) : nullptr;
    if (!menu)
        return nullptr;
    menu->addSeparator(); // the item starts a run: apart from those that read the results
    const QString folder = QString::fromStdU16String(program_dir.u16string());
    // The menu is a descendant of the list, so the action goes when the list does and the captured
    // `list` pointer stays valid for it.
    return menu->addAction(
        QStringLiteral("导入URL列表检查"), menu,
        [list, folder, check = std::move(check_list), ask = std::move(ask_open_file)] {
            const QString chosen = ask(list->window(), folder);
            if (!chosen.isEmpty())
                check(std::filesystem::path(chosen.toStdU16String()));
        });
}

} // namespace sitecrawler
