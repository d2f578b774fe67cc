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

// Where the list keeps the columns that only the exported files show (data of column 0): the
// header item their titles, each row its cells, as a QStringList.
inline constexpr int file_columns_role = Qt::UserRole;

struct ListSnapshot {
    QStringList titles;
    std::vector<QStringList> rows;
    QStringList file_titles;
    std::vector<QStringList> file_cells; // one a row
};

// The column titles and, for every top-level row, the text of every column and its file cells.
ListSnapshot read_list(const QTreeWidget& list);

// Replaces the list's columns and rows with `contents` (widths in pixels, one a column from the
// first). The rows sort when a column title is clicked (result_item.h); they come in as given.
void show_list(QTreeWidget& list, const ListSnapshot& contents, const std::vector<int>& widths);

// The texts in GBK, for the export writers (safe on any thread: QString copies are independent).
TextList to_texts(const QStringList& cells);
std::vector<TextList> to_texts(const std::vector<QStringList>& rows);

} // namespace sitecrawler
