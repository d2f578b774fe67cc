#include "crawler/app/result_list/list_snapshot.h"

#include <QTreeWidget>
#include <algorithm>

#include "common/qt/qt_text.h"
#include "crawler/app/result_list/column_menu.h"
#include "crawler/app/result_list/result_item.h"

namespace sitecrawler {

int table_column_count(const QTreeWidget& list) {
    const QVariant count = list.headerItem()->data(0, table_columns_role);
    return count.isValid() ? std::clamp(count.toInt(), 0, list.columnCount()) : list.columnCount();
}

ListSnapshot read_list(const QTreeWidget& list) {
    ListSnapshot snapshot;
    const int columns = list.columnCount();
    const int table_columns = table_column_count(list);
    auto split = [table_columns](const QStringList& cells, QStringList& table, QStringList& file) {
        table = cells.mid(0, table_columns);
        file = cells.mid(table_columns);
    };
    QStringList titles;
    for (int column = 0; column < columns; ++column)
        titles.append(list.headerItem()->text(column));
    split(titles, snapshot.titles, snapshot.file_titles);
    const int rows = list.topLevelItemCount();
    snapshot.rows.resize(static_cast<std::size_t>(rows));
    snapshot.file_cells.resize(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const QTreeWidgetItem* item = list.topLevelItem(row);
        QStringList cells;
        cells.reserve(columns);
        for (int column = 0; column < columns; ++column)
            cells.append(item->text(column));
        const auto at = static_cast<std::size_t>(row);
        split(cells, snapshot.rows[at], snapshot.file_cells[at]);
    }
    return snapshot;
}

void show_list(QTreeWidget& list, const ListSnapshot& contents, const std::vector<int>& widths) {
    list.setUpdatesEnabled(false);
    list.clear();
    list.setColumnCount(0);
    list.setHeaderLabels(contents.titles + contents.file_titles);
    list.headerItem()->setData(0, table_columns_role, static_cast<int>(contents.titles.size()));
    for (std::size_t i = 0; i < widths.size() && i < static_cast<std::size_t>(list.columnCount());
         ++i) {
        list.setColumnWidth(static_cast<int>(i), widths[i]);
    }
    show_chosen_columns(list);
    list.sortItems(0, Qt::AscendingOrder); // the rows' own order, while there are none to sort
    const QStringList no_file_cells(contents.file_titles.size());
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(contents.rows.size()));
    for (const QStringList& row : contents.rows) {
        const auto at = static_cast<std::size_t>(items.size());
        const QStringList& file_cells =
            at < contents.file_cells.size() ? contents.file_cells[at] : no_file_cells;
        items.append(new ResultItem(row.mid(0, contents.titles.size()) +
                                    file_cells.mid(0, contents.file_titles.size())));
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
