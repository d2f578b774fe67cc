#include "crawler/app/result_list/list_snapshot.h"

#include <QTreeWidget>

#include "common/qt/qt_text.h"

namespace sitecrawler {

ListSnapshot read_list(const QTreeWidget& list) {
    ListSnapshot snapshot;
    const int columns = list.columnCount();
    const QTreeWidgetItem* header = list.headerItem();
    snapshot.titles.reserve(columns);
    for (int column = 0; column < columns; ++column) {
        snapshot.titles.append(header ? header->text(column) : QString());
    }
    const int rows = list.topLevelItemCount();
    snapshot.rows.reserve(static_cast<std::size_t>(rows));
    snapshot.sources.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        const QTreeWidgetItem* item = list.topLevelItem(row);
        QStringList& cells = snapshot.rows.emplace_back();
        cells.reserve(columns);
        for (int column = 0; column < columns; ++column) {
            cells.append(item->text(column));
        }
        snapshot.sources.append(item->data(0, link_source_role).toString());
    }
    return snapshot;
}

TextList to_texts(const QStringList& cells) {
    TextList texts;
    texts.reserve(static_cast<std::size_t>(cells.size()));
    for (const QString& cell : cells) {
        texts.push_back(from_qstring(cell));
    }
    return texts;
}

std::vector<TextList> to_texts(const std::vector<QStringList>& rows) {
    std::vector<TextList> texts;
    texts.reserve(rows.size());
    for (const QStringList& row : rows) {
        texts.push_back(to_texts(row));
    }
    return texts;
}

} // namespace sitecrawler
