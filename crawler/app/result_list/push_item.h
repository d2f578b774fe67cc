#pragma once
// The result menu's item "推送未收录链接": the finished run's indexable, not-indexed URLs pushed to
// the engines that set.ini's section "push" sets up (crawler/push). The count is confirmed first;
// the calls run on a thread of their own, the item disabled meanwhile, and their outcome (taken,
// failed, left and the day's quota) is said at the end.
#include <filesystem>

#include "crawler/app/result_list/result_menu.h"

class QMenu;

namespace sitecrawler {

// Adds the item to `menu` (it lives as long as the menu). The push reads data.mdb and set.ini of
// `program_dir`; its messages go to the window of `list`.
void add_push_item(QMenu* menu, QWidget* list, const std::filesystem::path& program_dir,
                   ResultMenuHooks hooks);

} // namespace sitecrawler
