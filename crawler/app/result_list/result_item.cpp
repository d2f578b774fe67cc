#include "crawler/app/result_list/result_item.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <optional>

#include "common/qt/qt_text.h"
#include "common/text/time_text.h"
#include "crawler/results/result_columns.h"

namespace sitecrawler {

namespace {

using Group = SortKey::Group;

// 2024-05-03 08:05:09 as 20240503080509: the order of the dates.
std::optional<double> date_value(const QString& cell) {
    const std::string text = cell.contains(QChar(u'年')) ? from_qstring(cell) : cell.toStdString();
    const std::optional<DateTime> date = parse_date_time(text);
    if (!date)
        return std::nullopt;
    const double day = date->year * 10000.0 + date->month * 100 + date->day;
    return day * 1000000 + date->hour * 10000 + date->minute * 100 + date->second;
}

SortKey sort_key(ColumnKind kind, const QString& cell, bool ascending) {
    SortKey key{Group::other_text, 0, cell, ascending};
    std::optional<double> value;
    if (cell.isEmpty()) {
        key.group = Group::empty;
    } else if (kind == ColumnKind::number) {
        bool ok = false;
        value = cell.toDouble(&ok);
        value = ok ? value : std::nullopt;
    } else if (kind == ColumnKind::date) {
        value = date_value(cell);
    }
    if (value) {
        key.group = Group::value;
        key.value = *value;
    }
    return key;
}

void sort_list(QTreeWidget& list, int column, Qt::SortOrder order) {
    const ColumnKind kind = column_kind(from_qstring(list.headerItem()->text(column)));
    const bool ascending = order == Qt::AscendingOrder;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list.topLevelItem(row);
        if (item->type() == ResultItem::item_type)
            static_cast<ResultItem*>(item)->set_sort_key(
                sort_key(kind, item->text(column), ascending));
    }
    list.sortItems(column, order);
}

} // namespace

bool ResultItem::operator<(const QTreeWidgetItem& other) const {
    if (other.type() != item_type)
        return QTreeWidgetItem::operator<(other);
    const SortKey& theirs = static_cast<const ResultItem&>(other).key_;
    if (key_.group != theirs.group) // a descending sort asks the other way round
        return (key_.group < theirs.group) == key_.ascending;
    if (key_.group == Group::value)
        return key_.value < theirs.value;
    return QString::compare(key_.text, theirs.text) < 0;
}

void make_sortable(QTreeWidget& list) {
    QHeaderView* header = list.header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(0, Qt::AscendingOrder);
    // Not setSortingEnabled: that would sort again on every row filled in and every cell changed.
    QObject::connect(header, &QHeaderView::sortIndicatorChanged, &list,
                     [&list](int column, Qt::SortOrder order) { sort_list(list, column, order); });
}

} // namespace sitecrawler
