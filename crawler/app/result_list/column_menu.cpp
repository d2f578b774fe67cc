/*
 * Lets the user choose the visible columns from a menu on the list's header and keeps the choice
 * in the settings file. The chosen titles sit in a property of the list: the constructor fills it
 * from the file, and each toggle rewrites it, applies it and saves it. Loading alone hides
 * nothing; the saved choice takes effect when show_chosen_columns runs.
 */
#include "crawler/app/result_list/column_menu.h"

#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>

#include "common/platform/settings.h"
#include "common/qt/qt_text.h"
#include "common/text/charset.h"
#include "crawler/app/result_list/list_snapshot.h"

namespace sitecrawler {

namespace {
// The choice lives on the list, so that show_list finds it without knowing the menu.
const char* const chosen_property = "chosen_columns";
// Joins the titles in the settings file, so a column title must not contain it.
const QLatin1Char separator(',');

QStringList chosen_titles(const QTreeWidget& list) {
    return list.property(chosen_property).toStringList();
}

QStringList titles_of(const QTreeWidget& list) {
    QStringList titles;
    for (int column = 0; column < list.columnCount(); ++column)
        titles.append(list.headerItem()->text(column));
    return titles;
}

// The titles shown: the choice, when it names a column the list has; else the table's own.
QStringList shown_titles(const QTreeWidget& list) {
    const QStringList titles = titles_of(list);
    QStringList shown;
    for (const QString& title : chosen_titles(list))
        if (titles.contains(title))
            shown.append(title);
    // Covers both an empty choice and one whose titles are all unknown to the list.
    if (shown.isEmpty())
        shown = titles.mid(0, table_column_count(list));
    return shown;
}

class ColumnMenu : public QObject {
public:
    ColumnMenu(QTreeWidget& list, std::filesystem::path ini)
        : QObject(&list), list_(list), ini_(std::move(ini)), menu_(new QMenu(&list)) {
        menu_->setObjectName(QStringLiteral("列"));
        const Text saved = read_control_value(ini_, section(), key());
        // Skipping empty parts turns an empty setting into an empty choice, not into one blank
        // title.
        list_.setProperty(chosen_property, to_qstring(saved).split(separator, Qt::SkipEmptyParts));
        QHeaderView* header = list_.header();
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(header, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            fill_menu();
            menu_->popup(list_.header()->mapToGlobal(at));
        });
    }

private:
    static Text section() { return "超级列表框"_gbk; }
    // The list needs its objectName before the menu is attached, because the constructor already
    // reads under this key.
    Text key() const { return from_qstring(list_.objectName()); }

    // One item a column; the last shown column cannot be hidden.
    void fill_menu() {
        // Built anew at each opening, so the items follow the list's present columns and choice.
        menu_->clear();
        const QStringList shown = shown_titles(list_);
        for (const QString& title : titles_of(list_)) {
            QAction* item = menu_->addAction(title);
            item->setCheckable(true);
            item->setChecked(shown.contains(title));
            item->setEnabled(!(shown.size() == 1 && shown.contains(title)));
            // Connected after setChecked, so that filling the menu does not itself call choose and
            // write the file.
            connect(item, &QAction::toggled, this, [this, title](bool on) { choose(title, on); });
        }
    }

    void choose(const QString& title, bool shown) {
        QStringList chosen = shown_titles(list_);
        chosen.removeAll(title);
        if (shown)
            chosen.append(title);
        // In the list's order, so that the file reads as the list looks.
        QStringList ordered;
        // With columns A, B, C and A, C shown, checking B gives A, C, B above and A, B, C here.
        for (const QString& column : titles_of(list_))
            if (chosen.contains(column))
                ordered.append(column);
        list_.setProperty(chosen_property, ordered);
        show_chosen_columns(list_);
        write_control_value(ini_, section(), key(), from_qstring(ordered.join(separator)));
    }

    QTreeWidget& list_;
    std::filesystem::path ini_;
    QMenu* menu_;
};
} // namespace

void attach_column_menu(QTreeWidget& list, const std::filesystem::path& ini) {
    // The list is the QObject parent and deletes the menu object with itself, so no pointer is
    // kept.
    new ColumnMenu(list, ini);
}

void show_chosen_columns(QTreeWidget& list) {
    const QStringList shown = shown_titles(list);
    // Columns are matched by header text, so two with the same title are shown or hidden together.
    for (int column = 0; column < list.columnCount(); ++column)
        list.setColumnHidden(column, !shown.contains(list.headerItem()->text(column)));
}

} // namespace sitecrawler
