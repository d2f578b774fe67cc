#include "crawler/app/result_list/history_actions.h"

#include <QAction>
#include <QMenu>
#include <QUrl>
#include <functional>
#include <utility>

#include "common/qt/qt_text.h"
#include "crawler/app/result_list/menu_job.h"
#include "crawler/history/changes.h"
#include "crawler/history/report.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

namespace {
// The two items and the thread of the one at work; a child of the menu.
class HistoryItems : public QObject {
public:
    HistoryItems(QMenu* menu, QWidget* list, std::filesystem::path program_dir,
                 ResultMenuHooks hooks)
        : QObject(menu), list_(list), program_dir_(std::move(program_dir)),
          hooks_(std::move(hooks)) {
        changes_ = menu->addAction(QStringLiteral("导出与上次的对比"), this,
                                   [this] { export_changes_asked(); });
        report_ = menu->addAction(QStringLiteral("生成报告"), this, [this] { open_report(); });
    }
    HistoryItems(const HistoryItems&) = delete;
    HistoryItems& operator=(const HistoryItems&) = delete;

private:
    std::filesystem::path database() const { return program_dir_ / "data.mdb"; }

    void export_changes_asked() {
        QString filter;
        const QString chosen = hooks_.ask_save_file(
            list_->window(), QString::fromStdU16String(program_dir_.u16string()),
            changes_file_filters(), &filter);
        if (chosen.isEmpty())
            return;
        const std::filesystem::path file(export_file_name(chosen, filter).toStdU16String());
        run(
            [file, db = database()] {
                UrlStore store(db);
                return export_changes(file, read_last_runs(store));
            },
            [this, file](const ExportOutcome& outcome) { show_outcome(outcome, file); });
    }

    void open_report() {
        const std::filesystem::path file = report_file(program_dir_);
        run(
            [file, db = database()] {
                UrlStore store(db);
                return write_report(file, store);
            },
            [this, file](const ExportOutcome& outcome) {
                if (!outcome.ok) {
                    show_outcome(outcome, file);
                    return;
                }
                const bool opened = hooks_.open_address(
                    QUrl::fromLocalFile(QString::fromStdU16String(file.u16string())).toString());
                hooks_.show_message(list_->window(), report_message(file, opened),
                                    opened ? QMessageBox::Information : QMessageBox::Warning);
            });
    }

    // `job` on the thread, then `done` on the window thread (dropped when the items are gone).
    void run(std::function<ExportOutcome()> job, std::function<void(const ExportOutcome&)> done) {
        const auto finished = [this, done = std::move(done)](const ExportOutcome& outcome) {
            set_enabled(true);
            done(outcome);
        };
        if (job_.start(this, std::move(job), finished))
            set_enabled(false);
    }

    void set_enabled(bool enabled) {
        changes_->setEnabled(enabled);
        report_->setEnabled(enabled);
    }

    void show_outcome(const ExportOutcome& outcome, const std::filesystem::path& file) {
        if (outcome.ok)
            hooks_.show_message(list_->window(), export_done_message(file),
                                QMessageBox::Information);
        else
            hooks_.show_message(list_->window(), to_qstring(outcome.message), QMessageBox::Warning);
    }

    QWidget* list_;
    std::filesystem::path program_dir_;
    ResultMenuHooks hooks_;
    QAction* changes_ = nullptr;
    QAction* report_ = nullptr;
    MenuJob job_;
};
} // namespace

QStringList changes_file_filters() {
    return {QStringLiteral("Excel 工作簿（*.xlsx）(*.xlsx)"),
            QStringLiteral("CSV 文件（*.csv）(*.csv)")};
}

QString report_message(const std::filesystem::path& file, bool opened) {
    const QString said = QStringLiteral("报告已生成：") + shown_path(file);
    return opened ? said : QStringLiteral("无法打开浏览器，") + said;
}

std::filesystem::path report_file(const std::filesystem::path& program_dir) {
    return program_dir / "report.html";
}

void add_history_items(QMenu* menu, QWidget* list, const std::filesystem::path& program_dir,
                       ResultMenuHooks hooks) {
    new HistoryItems(menu, list, program_dir, std::move(hooks));
}

} // namespace sitecrawler
