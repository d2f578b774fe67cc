#pragma once
// The result menu's items for the engines' webmaster tools, read from the run's page facts in
// data.mdb: "导出死链文件" asks whether the pages diagnosed 疑似软404 go with the 404 and 410 ones,
// then for the file (.txt or .xml); "导出sitemap" asks for the sitemap file (.xml). Each writes on
// a thread of its own (the items are disabled meanwhile) and then says what it wrote.
#include <QStringList>
#include <filesystem>

#include "crawler/app/result_list/result_menu.h"

class QMenu;

namespace sitecrawler {

// "是否同时导出诊断为疑似软404的网址？": the question before the dead-link file.
QString soft_404_question();

// The save dialog's filters: ".txt" first, then ".xml"; the sitemap's ".xml" alone.
QStringList dead_link_file_filters();
QStringList sitemap_file_filters();

// Adds the two items to `menu` (they live as long as it). The save dialog opens in
// `program_dir`, whose data.mdb they read; messages go to the window of `list`.
void add_site_file_items(QMenu* menu, QTreeWidget* list, const std::filesystem::path& program_dir,
                         ResultMenuHooks hooks);

} // namespace sitecrawler
