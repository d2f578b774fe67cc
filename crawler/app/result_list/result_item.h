#pragma once
// Sorting of the result list by a click on a column title, a second click the other way round:
// as the column's kind says (result_columns.h): numbers, dates (as the analysis writes them:
// "2024-05-03", "2024-5-3", "2024年5月3日", with or without a time) or text, which any other
// column sorts as.
// Whichever way, empty cells come last and, in a number or date column, cells that are neither come
// after those that are. A row keeps its 序号: the number is a cell of the row, never renumbered.
#include <QString>
#include <QTreeWidgetItem>
#include <utility>

namespace sitecrawler {

// What a row is sorted by: its cell of the sorted column, read once per sort (100,000 rows take
// some 1.7 million comparisons).
struct SortKey {
    enum class Group { value, other_text, empty }; // the order of the groups, either way
    Group group = Group::empty;
    double value = 0; // of a number or date
    QString text;
    bool ascending = true;
};

// A row of the result list; compares by the key of the sort in hand.
class ResultItem : public QTreeWidgetItem {
public:
    static constexpr int item_type = QTreeWidgetItem::UserType + 1;
    explicit ResultItem(const QStringList& cells) : QTreeWidgetItem(cells, item_type) {}

    void set_sort_key(SortKey key) { key_ = std::move(key); }
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    SortKey key_;
};

// Sorts the list when a column title is clicked and shows the order in the title. Starts as
// sorted by 序号 upwards, the order in which the rows come.
void make_sortable(QTreeWidget& list);

} // namespace sitecrawler
