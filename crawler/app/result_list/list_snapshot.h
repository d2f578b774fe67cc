#pragma once
// A copy of a report list's texts, taken on the window thread so that the export thread never
// touches the widget (the list may change or go away while the file is written).
#include <QString>
#include <QStringList>
#include <vector>

#include "common/text/text.h"

class QTreeWidget;

namespace sitecrawler {

struct ListSnapshot {
    QStringList titles;
    std::vector<QStringList> rows;
};

// The column titles and, for every top-level row, the text of every column.
ListSnapshot read_list(const QTreeWidget& list);

// The texts in GBK, for the export writers (safe on any thread: QString copies are independent).
TextList to_texts(const QStringList& cells);
std::vector<TextList> to_texts(const std::vector<QStringList>& rows);

} // namespace sitecrawler
