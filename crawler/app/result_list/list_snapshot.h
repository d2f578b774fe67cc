#pragma once
// The texts of a report list and how the list keeps them: taken as a copy on the window thread so
// that the export thread never touches the widget (the list may change or go away while the file
// is written), and put into the list from the run's result list.
#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

#include "common/text/text.h"

class QTreeWidget;

namespace sitecrawler {

// The list holds the table's own columns first and then the columns that the exported .xlsx and
// .csv files add (file columns, hidden unless chosen: column_menu.h). The header item keeps how
// many are the table's own (data of column 0); a list without it has no file columns.
inline constexpr int table_columns_role = Qt::UserRole;
int table_column_count(const QTreeWidget& list);

struct ListSnapshot {
    QStringList titles;
    std::vector<QStringList> rows;
    QStringList file_titles;
    std::vector<QStringList> file_cells; // one a row
};

// The column titles and, for every top-level row, the text of every column and its file cells,
// whether shown or not.
ListSnapshot read_list(const QTreeWidget& list);

// Replaces the list's columns and rows with `contents` (widths in pixels, one a column from the
// first), the file columns after the table's own, and shows the chosen ones. The rows sort when
// a column title is clicked (result_item.h); they come in as given.
void show_list(QTreeWidget& list, const ListSnapshot& contents, const std::vector<int>& widths);

// The texts in GBK, for the export writers (safe on any thread: QString copies are independent).
TextList to_texts(const QStringList& cells);
std::vector<TextList> to_texts(const std::vector<QStringList>& rows);

} // namespace sitecrawler
