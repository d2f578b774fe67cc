/*
 * Carries two menu exports from the click to the closing message. A click is dropped while a job
 * is at work or when the list has no rows; otherwise the choices are asked for on the window
 * thread and packed by value into a job. The job opens its own UrlStore on data.mdb, writes the
 * file and returns a SiteFileResult, from which the message text and icon are made. Both actions
 * share one MenuJob and are disabled and enabled together.
 */
#include "crawler/app/result_list/site_file_actions.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTreeWidget>
#include <functional>
#include <utility>

#include "common/qt/qt_text.h"
#include "crawler/app/result_list/menu_job.h"
#include "crawler/app/result_list/site_file_messages.h"
#include "crawler/site_files/dead_links.h"
#include "crawler/site_files/sitemap_file.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

namespace {
// The chosen name, with the extension of the chosen filter when it has none of `allowed`.
QString with_suffix(const QString& chosen, const QString& filter, const QStringList& allowed) {
    // The comparison ignores case, so "a.XML" is kept. A typed extension that is allowed wins over
    // the filter, while "list.v2" counts as having none and becomes "list.v2.txt" under the text
    // filter.
    if (allowed.contains(QFileInfo(chosen).suffix().toLower()))
        return chosen;
    // A filter without "*.txt", an empty one included, gives ".xml".
    return chosen + (filter.contains(QStringLiteral("*.txt")) ? QStringLiteral(".txt")
                                                              : QStringLiteral(".xml"));
}

// The two items and the thread of the one at work; a child of the menu.
class SiteFileItems : public QObject {
public:
    // The menu is the QObject parent, so it deletes this object. `this` is also the context of
    // both actions' slots, which ends the connections with it.
    SiteFileItems(QMenu* menu, QTreeWidget* list, std::filesystem::path program_dir,
                  ResultMenuHooks hooks)
        : QObject(menu), list_(list), program_dir_(std::move(program_dir)),
          hooks_(std::move(hooks)) {
        dead_links_ =
            menu->addAction(QStringLiteral("导出死链文件"), this, [this] { export_dead_links(); });
        sitemap_ =
            menu->addAction(QStringLiteral("导出sitemap"), this, [this] { export_sitemap(); });
    }
    SiteFileItems(const SiteFileItems&) = delete;
    SiteFileItems& operator=(const SiteFileItems&) = delete;

private:
    // The pages are those of the run the list shows: without rows there is none to read.
    bool has_rows() const {
        if (list_->topLevelItemCount() > 0)
            return true;
        hooks_.show_message(list_->window(), QStringLiteral("没有可以保存的结果！"),
                            QMessageBox::Information);
        return false;
    }

    std::filesystem::path ask_file(const QStringList& filters, const QStringList& allowed) const {
        QString filter;
        const QString chosen = hooks_.ask_save_file(
            list_->window(), QString::fromStdU16String(program_dir_.u16string()), filters, &filter);
        // Cancelling must return before with_suffix, which would turn the empty name into a file
        // called ".xml" or ".txt". Callers read the empty path as cancelled.
        if (chosen.isEmpty())
            return {};
        return std::filesystem::path(with_suffix(chosen, filter, allowed).toStdU16String());
    }

    void export_dead_links() {
        // The busy test comes first, so a click during a job shows no message about missing rows.
        if (job_.busy() || !has_rows())
            return;
        // Answering No only leaves those pages out; the export is given up in the file dialog
        // alone.
        const bool soft_404 = hooks_.ask_yes_no(list_->window(), soft_404_question());
        const std::filesystem::path file =
            ask_file(dead_link_file_filters(), {QStringLiteral("txt"), QStringLiteral("xml")});
        if (file.empty())
            return;
        // The job captures copies and not `this`, so the thread touches no widget or member. The
        // store is opened inside it and closed when the job returns.
        run([file, soft_404, db = database()] {
            UrlStore store(db);
            return SiteFileResult{SiteFileKind::dead_links, file, soft_404,
                                  write_dead_links(store, file, soft_404)};
        });
    }

    // The index, when one is needed, names the files at the root of the run's site.
    void export_sitemap() {
        if (job_.busy() || !has_rows())
            return;
        const std::filesystem::path file =
            ask_file(sitemap_file_filters(), {QStringLiteral("xml")});
        if (file.empty())
            return;
        // The false is a filler: site_file_message reads soft_404 for dead links only.
        run([file, db = database()] {
            UrlStore store(db);
            return SiteFileResult{SiteFileKind::sitemap, file, false,
                                  write_sitemap(store, file, {})};
        });
    }

    std::filesystem::path database() const { return program_dir_ / "data.mdb"; }

    // `job` on the thread, then its message on the window thread (dropped when the items are
    // gone).
    void run(std::function<SiteFileResult()> job) {
        // The items are enabled before the message, so a box waiting for its OK does not keep them
        // disabled. A run that found nothing to write but has written.ok set is shown as
        // information, not as a warning.
        const auto finished = [this](const SiteFileResult& result) {
            set_enabled(true);
            hooks_.show_message(list_->window(), to_qstring(site_file_message(result)),
                                result.outcome.written.ok ? QMessageBox::Information
                                                          : QMessageBox::Warning);
        };
        // Disabled only when start() returns true, because the finished callback is what enables
        // them again.
        if (job_.start(this, std::move(job), finished))
            set_enabled(false);
    }

    void set_enabled(bool enabled) {
        dead_links_->setEnabled(enabled);
        sitemap_->setEnabled(enabled);
    }

    QTreeWidget* list_;
    std::filesystem::path program_dir_;
    ResultMenuHooks hooks_;
    QAction* dead_links_ = nullptr;
    QAction* sitemap_ = nullptr;
    // Declared last and so destroyed first, while the hooks and pointers used by the finished
    // callback still exist.
    MenuJob job_;
};
} // namespace

QString soft_404_question() {
    return QStringLiteral("是否同时导出诊断为疑似软404的网址？");
}

QStringList dead_link_file_filters() {
    return {QStringLiteral("文本文件（*.txt）(*.txt)"),
            QStringLiteral("Sitemap 文件（*.xml）(*.xml)")};
}

QStringList sitemap_file_filters() {
    return {QStringLiteral("Sitemap 文件（*.xml）(*.xml)")};
}

void add_site_file_items(QMenu* menu, QTreeWidget* list, const std::filesystem::path& program_dir,
                         ResultMenuHooks hooks) {
    new SiteFileItems(menu, list, program_dir, std::move(hooks));
}

} // namespace sitecrawler
