#pragma once
// The result list's header menu: one checkable item per column the list holds (the table's own
// and the columns that otherwise only the exported files show), the shown ones checked. By
// default the table's own columns are shown; a choice is kept in set.ini, section "超级列表框",
// key the list's name, as the titles of the shown columns joined by ",".
#include <filesystem>

class QTreeWidget;

namespace sitecrawler {

// Installs the menu on the list's header (it lives as long as the list) with the choice that
// `ini` keeps; each change of it is written back at once.
void attach_column_menu(QTreeWidget& list, const std::filesystem::path& ini);

// Shows the chosen columns of the list and hides the others (show_list calls it whenever the
// columns are replaced). A choice that names none of the list's columns counts as none.
void show_chosen_columns(QTreeWidget& list);

} // namespace sitecrawler
