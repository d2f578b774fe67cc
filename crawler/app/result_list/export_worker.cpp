#include "crawler/app/result_list/export_worker.h"

#include <QMetaObject>
#include <QObject>
#include <utility>

#include "crawler/store/url_store.h"

namespace sitecrawler {

ExportWorker::~ExportWorker() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool ExportWorker::start(QObject* receiver, std::filesystem::path file, ListSnapshot snapshot,
                         std::filesystem::path database,
                         std::function<void(const ExportOutcome&)> done) {
    if (busy_) {
        return false;
    }
    if (thread_.joinable()) {
        thread_.join(); // the previous export has already posted its outcome
    }
    busy_ = true;
    thread_ = std::thread([this, receiver, file = std::move(file), snapshot = std::move(snapshot),
                           database = std::move(database), done = std::move(done)]() mutable {
        const FileColumns file_columns{to_texts(snapshot.file_titles),
                                       to_texts(snapshot.file_cells)};
        const std::vector<TextList> problem_links = UrlStore(database).links().problem_links();
        const ExportOutcome outcome =
            export_table(file, to_texts(snapshot.titles), to_texts(snapshot.rows), &file_columns,
                         &problem_links);
        // The one hop back to the window thread: queued, so `done` runs in the receiver's event
        // loop. If the receiver is destroyed first, Qt drops the call.
        QMetaObject::invokeMethod(
            receiver,
            [this, done = std::move(done), outcome] {
                busy_ = false;
                done(outcome);
            },
            Qt::QueuedConnection);
    });
    return true;
}

} // namespace sitecrawler
