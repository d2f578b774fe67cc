#pragma once
// The result menu's item "导入URL列表检查": a text file of URLs chosen in the open dialog
// "通用对话框1" and handed to the window, which checks those URLs instead of crawling a site.
// The item sits at the end of the menu, after a separator.
#include <QStringList>
#include <filesystem>
#include <functional>

class QAction;
class QWidget;

namespace sitecrawler {

// The open dialog's filters, text files first.
QStringList url_list_file_filters();

// Asks for the list file; empty when cancelled.
using AskOpenFile = std::function<QString(QWidget* parent, const QString& folder)>;
// The open dialog "通用对话框1" in `folder`.
AskOpenFile default_ask_open_file();

// Adds the item to the menu "右键" of `list` (attach_result_menu made it): `check_list` gets the
// chosen file. The dialog opens in `program_dir`. The item, or null without that menu.
QAction* add_url_list_item(QWidget* list, const std::filesystem::path& program_dir,
                           std::function<void(const std::filesystem::path& file)> check_list,
                           AskOpenFile ask_open_file = default_ask_open_file());

} // namespace sitecrawler
