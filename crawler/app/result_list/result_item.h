#pragma once
// Sorting of the result list by a click on a column title, a second click the other way round:
// 序号 and 状态码 as numbers, 快照 as dates (as the analysis writes them: "2024-05-03",
// "2024-5-3", "2024年5月3日", with or without a time), every other column as text. Whichever way,
// empty cells come last and, in a number or date column, cells that are neither come after those
// that are. A row keeps its 序号: the number is a cell of the row, never renumbered.
#include <QTreeWidgetItem>

namespace sitecrawler {

// A row of the result list; compares by the column the list is sorted by.
class ResultItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
};

// Sorts the list when a column title is clicked and shows the order in the title. Starts as
// sorted by 序号 upwards, the order in which the rows come.
void make_sortable(QTreeWidget& list);

} // namespace sitecrawler
