#include "crawler/app/result_list/history_actions.h"

#include <QUrl>

#include "common/qt/qt_text.h"
#include "crawler/crawl/url_store.h"
#include "crawler/history/changes.h"
#include "crawler/history/report.h"

namespace sitecrawler {

namespace {
std::filesystem::path database(const std::filesystem::path& program_dir) {
    return program_dir / "data.mdb";
}

void show_outcome(QWidget* parent, const ExportOutcome& outcome, const ResultMenuHooks& hooks) {
    if (outcome.ok)
        hooks.show_message(parent, QStringLiteral("导出完成"), QMessageBox::Information);
    else
        hooks.show_message(parent, to_qstring(outcome.message), QMessageBox::Warning);
}
} // namespace

QStringList changes_file_filters() {
    return {QStringLiteral("Excel 工作簿（*.xlsx）(*.xlsx)"),
            QStringLiteral("CSV 文件（*.csv）(*.csv)")};
}

void export_changes_asked(QWidget* parent, const std::filesystem::path& program_dir,
                          const ResultMenuHooks& hooks) {
    QString filter;
    const QString chosen =
        hooks.ask_save_file(parent, QString::fromStdU16String(program_dir.u16string()),
                            changes_file_filters(), &filter);
    if (chosen.isEmpty())
        return;
    const std::filesystem::path file(export_file_name(chosen, filter).toStdU16String());
    UrlStore store(database(program_dir));
    show_outcome(parent, export_changes(file, read_last_runs(store)), hooks);
}

std::filesystem::path report_file(const std::filesystem::path& program_dir) {
    return program_dir / "report.html";
}

void open_report(QWidget* parent, const std::filesystem::path& program_dir,
                 const ResultMenuHooks& hooks) {
    const std::filesystem::path file = report_file(program_dir);
    UrlStore store(database(program_dir));
    const ExportOutcome outcome = write_report(file, store);
    if (!outcome.ok) {
        show_outcome(parent, outcome, hooks);
        return;
    }
    hooks.open_address(QUrl::fromLocalFile(QString::fromStdU16String(file.u16string())).toString());
}

} // namespace sitecrawler
