#pragma once
// A copy of a report list's texts, taken on the window thread so that the export thread never
// touches the widget (the list may change or go away while the file is written).
#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

#include "common/text/text.h"

class QTreeWidget;

namespace sitecrawler {

// Where a row keeps the page that first linked its URL (data of its first column): the exported
// files show it, the list does not.
inline constexpr int link_source_role = Qt::UserRole;

struct ListSnapshot {
    QStringList titles;
    std::vector<QStringList> rows;
    QStringList sources; // one a row
};

// The column titles and, for every top-level row, the text of every column and its source.
ListSnapshot read_list(const QTreeWidget& list);

// The texts in GBK, for the export writers (safe on any thread: QString copies are independent).
TextList to_texts(const QStringList& cells);
std::vector<TextList> to_texts(const std::vector<QStringList>& rows);

} // namespace sitecrawler
