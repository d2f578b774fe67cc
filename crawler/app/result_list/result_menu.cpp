#include "crawler/app/result_list/result_menu.h"

#include <QMenu>
#include <QTreeWidget>
#include <utility>

#include "common/qt/qt_text.h"
#include "crawler/app/result_list/export_worker.h"
#include "crawler/app/result_list/history_actions.h"
#include "crawler/app/result_list/push_item.h"
#include "crawler/app/result_list/site_file_actions.h"
#include "crawler/results/result_columns.h"

namespace sitecrawler {

namespace {

bool is_web_address(const QString& address) {
    return address.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

// The menu and its handlers; a child of the list, so it lives and dies with it.
class ResultMenu : public QObject {
public:
    ResultMenu(QTreeWidget* list, std::filesystem::path program_dir, QString index_query_page,
               ResultMenuHooks hooks)
        : QObject(list), list_(list), program_dir_(std::move(program_dir)),
          index_query_page_(std::move(index_query_page)), hooks_(std::move(hooks)),
          menu_(new QMenu(list)) {
        menu_->setObjectName(QStringLiteral("右键"));
        menu_->addAction(QStringLiteral("打开当前网址"), this, [this] { open_current(); });
        menu_->addAction(QStringLiteral("打开百度查收录"), this, [this] { open_index_query(); });
        export_action_ =
            menu_->addAction(QStringLiteral("保存全部结果到excel"), this, [this] { export_all(); });
        menu_->addSeparator(); // the items below read the history of finished runs, not the list
        add_history_items(menu_, list_, program_dir_, hooks_);
        menu_->addSeparator(); // for the engines' webmaster tools, from the run's page facts
        add_site_file_items(menu_, list_, program_dir_, hooks_);
        add_push_item(menu_, list_, program_dir_, hooks_);
        list_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            // A report list reports the position in its viewport.
            menu_->popup(list_->viewport()->mapToGlobal(at));
        });
    }

private:
    QString selected_address() const {
        const QList<QTreeWidgetItem*> selected = list_->selectedItems();
        return selected.isEmpty()
                   ? QString()
                   : selected.constFirst()->text(static_cast<int>(list_position(ColumnId::url)));
    }

    // Only web addresses go to the system's handler: the list holds addresses taken from crawled
    // pages, and another scheme would start whatever program handles it.
    void open_current() {
        const QString address = selected_address();
        if (is_web_address(address)) {
            open(address);
        }
    }

    void open_index_query() {
        const QString address = selected_address();
        if (!address.isEmpty()) {
            open(index_query_page_ + QStringLiteral("#wd=") + address);
        }
    }

    void open(const QString& address) {
        if (!hooks_.open_address(address)) {
            hooks_.show_message(list_->window(), browser_failed_message(address),
                                QMessageBox::Warning);
        }
    }

    void export_all() {
        if (worker_.busy()) {
            return;
        }
        if (list_->topLevelItemCount() == 0) {
            hooks_.show_message(list_->window(), QStringLiteral("没有可以保存的结果！"),
                                QMessageBox::Information);
            return;
        }
        ListSnapshot snapshot = read_list(*list_);
        QString filter;
        const QString folder = QString::fromStdU16String(program_dir_.u16string());
        const QString chosen =
            hooks_.ask_save_file(list_->window(), folder, export_file_filters(), &filter);
        if (chosen.isEmpty()) {
            finish({true, {}}, {});
            return;
        }
        const std::filesystem::path file(export_file_name(chosen, filter).toStdU16String());
        export_action_->setEnabled(false);
        worker_.start(this, file, std::move(snapshot), program_dir_ / "data.mdb",
                      [this, file](const ExportOutcome& outcome) { finish(outcome, file); });
    }

    // `file` is empty when the dialog was cancelled: the message says done all the same.
    void finish(const ExportOutcome& outcome, const std::filesystem::path& file) {
        export_action_->setEnabled(true);
        if (outcome.ok) {
            hooks_.show_message(list_->window(),
                                file.empty() ? QStringLiteral("导出完成")
                                             : export_done_message(file),
                                QMessageBox::Information);
        } else {
            hooks_.show_message(list_->window(), to_qstring(outcome.message), QMessageBox::Warning);
        }
    }

    QTreeWidget* list_;
    std::filesystem::path program_dir_;
    QString index_query_page_;
    ResultMenuHooks hooks_;
    QMenu* menu_;
    QAction* export_action_ = nullptr;
    ExportWorker worker_; // last member: its destructor waits for a running export first
};

} // namespace

void attach_result_menu(QTreeWidget* list, const std::filesystem::path& program_dir,
                        const QString& index_query_page) {
    attach_result_menu(list, program_dir, index_query_page, default_result_menu_hooks());
}

void attach_result_menu(QTreeWidget* list, const std::filesystem::path& program_dir,
                        const QString& index_query_page, ResultMenuHooks hooks) {
    if (list) {
        new ResultMenu(list, program_dir, index_query_page, std::move(hooks));
    }
}

} // namespace sitecrawler
