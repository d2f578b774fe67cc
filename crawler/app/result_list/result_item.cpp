#include "crawler/app/result_list/result_item.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <optional>

#include "common/qt/qt_text.h"
#include "common/text/time_text.h"

namespace sitecrawler {

namespace {

enum class SortKind { number, date, text };

SortKind sort_kind(const QString& title) {
    if (title == QStringLiteral("序号") || title == QStringLiteral("状态码"))
        return SortKind::number;
    if (title == QStringLiteral("快照"))
        return SortKind::date;
    return SortKind::text;
}

// Cells sort by group first: a value of the column's kind, other text, empty.
enum class Group { value, other_text, empty };

struct SortKey {
    Group group = Group::empty;
    double value = 0; // of a number or date
};

// 2024-05-03 08:05:09 as 20240503080509: the order of the dates.
std::optional<double> date_value(const QString& cell) {
    const std::string text = cell.contains(QChar(u'年')) ? from_qstring(cell) : cell.toStdString();
    const std::optional<DateTime> date = parse_date_time(text);
    if (!date)
        return std::nullopt;
    const double day = date->year * 10000.0 + date->month * 100 + date->day;
    return day * 1000000 + date->hour * 10000 + date->minute * 100 + date->second;
}

SortKey sort_key(SortKind kind, const QString& cell) {
    if (cell.isEmpty())
        return {Group::empty};
    if (kind == SortKind::number) {
        bool ok = false;
        const double number = cell.toDouble(&ok);
        return ok ? SortKey{Group::value, number} : SortKey{Group::other_text};
    }
    if (kind == SortKind::date) {
        const std::optional<double> date = date_value(cell);
        return date ? SortKey{Group::value, *date} : SortKey{Group::other_text};
    }
    return {Group::other_text};
}

} // namespace

bool ResultItem::operator<(const QTreeWidgetItem& other) const {
    const QTreeWidget* list = treeWidget();
    if (!list)
        return QTreeWidgetItem::operator<(other);
    const int column = list->sortColumn();
    const SortKind kind = sort_kind(list->headerItem()->text(column));
    const QString mine_text = text(column);
    const QString other_text = other.text(column);
    const SortKey mine = sort_key(kind, mine_text);
    const SortKey theirs = sort_key(kind, other_text);
    if (mine.group != theirs.group) {
        // A descending sort asks the other way round; the groups keep their places.
        const bool ascending = list->header()->sortIndicatorOrder() == Qt::AscendingOrder;
        return (mine.group < theirs.group) == ascending;
    }
    if (mine.group == Group::value)
        return mine.value < theirs.value;
    return QString::compare(mine_text, other_text) < 0;
}

void make_sortable(QTreeWidget& list) {
    QHeaderView* header = list.header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(0, Qt::AscendingOrder);
    // Not setSortingEnabled: that would sort again on every row filled in and every cell changed.
    QObject::connect(header, &QHeaderView::sortIndicatorChanged, &list,
                     [&list](int column, Qt::SortOrder order) { list.sortItems(column, order); });
}

} // namespace sitecrawler
