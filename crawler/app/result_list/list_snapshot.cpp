#include "crawler/app/result_list/list_snapshot.h"

#include <QTreeWidget>

#include "common/qt/qt_text.h"
#include "crawler/app/result_list/result_item.h"

namespace sitecrawler {

ListSnapshot read_list(const QTreeWidget& list) {
    ListSnapshot snapshot;
    const int columns = list.columnCount();
    const QTreeWidgetItem* header = list.headerItem();
    snapshot.titles.reserve(columns);
    for (int column = 0; column < columns; ++column) {
        snapshot.titles.append(header ? header->text(column) : QString());
    }
    if (header) {
        snapshot.file_titles = header->data(0, file_columns_role).toStringList();
    }
    const int rows = list.topLevelItemCount();
    snapshot.rows.reserve(static_cast<std::size_t>(rows));
    snapshot.file_cells.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const QTreeWidgetItem* item = list.topLevelItem(row);
        QStringList& cells = snapshot.rows.emplace_back();
        cells.reserve(columns);
        for (int column = 0; column < columns; ++column) {
            cells.append(item->text(column));
        }
        snapshot.file_cells.push_back(item->data(0, file_columns_role).toStringList());
    }
    return snapshot;
}

void show_list(QTreeWidget& list, const ListSnapshot& contents, const std::vector<int>& widths) {
    list.setUpdatesEnabled(false);
    list.clear();
    list.setColumnCount(0);
    list.setColumnCount(static_cast<int>(contents.titles.size()));
    list.setHeaderLabels(contents.titles);
    list.headerItem()->setData(0, file_columns_role, contents.file_titles);
    for (std::size_t i = 0; i < widths.size() && i < static_cast<std::size_t>(list.columnCount());
         ++i) {
        list.setColumnWidth(static_cast<int>(i), widths[i]);
    }
    list.sortItems(0, Qt::AscendingOrder); // the rows' own order, while there are none to sort
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(contents.rows.size()));
    for (const QStringList& row : contents.rows) {
        auto* item = new ResultItem(row);
        const auto at = static_cast<std::size_t>(items.size());
        if (at < contents.file_cells.size()) {
            item->setData(0, file_columns_role, contents.file_cells[at]);
        }
        items.append(item);
    }
    list.insertTopLevelItems(0, items);
    list.setUpdatesEnabled(true);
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
