#pragma once
// The dialog "对话框_监控网站" that edits sites.ini, the list `--watch` runs: a table of the sites
// ("表格_监控网站": 名称, 网址, 检查, 字数至少, 每隔小时, 时间), 添加 and 删除 of a row, and 保存,
// which writes the file only when every row reads as a site (else "标签_网站列表问题" names the
// rows and what is wrong). The result menu's item "监控网站列表" opens it.
#include <filesystem>

#include <QDialog>

class QAction;
class QLabel;
class QTableWidget;
class QWidget;

namespace sitecrawler {

struct WatchedSite;

class SitesDialog : public QDialog {
    Q_OBJECT

public:
    SitesDialog(std::filesystem::path file, QWidget* parent = nullptr);

private:
    void add_row(const WatchedSite& site);
    void save();

    std::filesystem::path file_;
    QTableWidget* table_ = nullptr;
    QLabel* problems_ = nullptr;
};

// Adds "监控网站列表" to the menu "右键" of `list`; the item, or null without that menu.
QAction* add_sites_item(QWidget* list, const std::filesystem::path& data_dir);

} // namespace sitecrawler
