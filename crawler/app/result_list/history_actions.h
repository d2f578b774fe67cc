#pragma once
// The result menu's items that read the history of finished runs in data.mdb (not the list):
// "导出与上次的对比" saves the changes since the site's previous run, "生成报告" writes the report
// of the last finished run, opens it in the browser and says where it is. Both work on a thread of
// their own (the history of a large site is long to read); the items are disabled meanwhile.
#include <QStringList>
#include <filesystem>

#include "crawler/app/result_list/result_menu.h"

class QMenu;

namespace sitecrawler {

// The save dialog's filters for the changes, ".xlsx" first.
QStringList changes_file_filters();

// Where the report goes: report.html in the program folder, replaced by the next.
std::filesystem::path report_file(const std::filesystem::path& program_dir);
// Said once the report is written: "报告已生成：" + the file, after "无法打开浏览器，" when no
// browser could be started to show it.
QString report_message(const std::filesystem::path& file, bool opened);

// Adds the two items to `menu` (they live as long as it). The save dialog opens in
// `program_dir`, whose data.mdb they read; messages go to the window of `list`.
void add_history_items(QMenu* menu, QWidget* list, const std::filesystem::path& program_dir,
                       ResultMenuHooks hooks);

} // namespace sitecrawler
