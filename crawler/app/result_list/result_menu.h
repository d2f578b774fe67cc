#pragma once
// The popup menu "右键" of the result list: open a row's address, open the search engine's query
// for it, save all rows as a spreadsheet file; after a separator, the changes since the site's
// previous run and the report (history_actions.h); after another, the dead-link file and the
// sitemap (site_file_actions.h) and the push of the URLs not indexed (push_item.h). The list is a
// QTreeWidget used as a report list
// (top-level items only; column 0 the row number, column 1 the address).
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>

class QTreeWidget;
class QWidget;

namespace sitecrawler {

// What the menu does outside the list, replaceable for tests.
struct ResultMenuHooks {
    // Opens an address with the system's browser; false when no browser could be started.
    std::function<bool(const QString& address)> open_address;
    // Asks for the export file; empty when cancelled. `selected_filter` is set to the filter the
    // user chose.
    std::function<QString(QWidget* parent, const QString& folder, const QStringList& filters,
                          QString* selected_filter)>
        ask_save_file;
    // A question with the buttons Yes and No: true for Yes.
    std::function<bool(QWidget* parent, const QString& question)> ask_yes_no;
    // A message box with an OK button only.
    std::function<void(QWidget* parent, const QString& text, QMessageBox::Icon icon)> show_message;
};

// QDesktopServices, the save dialog "通用对话框1" and QMessageBox.
ResultMenuHooks default_result_menu_hooks();

// "导出完成：" + the file as the system writes paths: said when a file has been written.
QString export_done_message(const std::filesystem::path& file);
// "无法打开浏览器：" + the address: said when no browser could be started for it.
QString browser_failed_message(const QString& address);
// A file as the system writes paths, for the user.
QString shown_path(const std::filesystem::path& file);

// The name filters of the save dialog, ".xls" first.
QStringList export_file_filters();

// The chosen name with the extension of the chosen filter appended when it has none of the
// exported formats' extensions.
QString export_file_name(const QString& chosen, const QString& selected_filter);

// The results page for "打开百度查收录": set.ini, section "settings", key "index_query_page"
// (crawler/crawl/run_settings.h).
QString load_index_query_page(const std::filesystem::path& ini);

// Installs the menu on `list` (it lives as long as the list). The save dialog opens in
// `program_dir`; "打开百度查收录" opens index_query_page + "#wd=" + the address, unencoded.
void attach_result_menu(QTreeWidget* list, const std::filesystem::path& program_dir,
                        const QString& index_query_page);
void attach_result_menu(QTreeWidget* list, const std::filesystem::path& program_dir,
                        const QString& index_query_page, ResultMenuHooks hooks);

} // namespace sitecrawler
