#include "crawler/app/result_list/export_worker.h"

#include <utility>

#include "crawler/store/url_store.h"

namespace sitecrawler {

bool ExportWorker::start(QObject* receiver, std::filesystem::path file, ListSnapshot snapshot,
                         std::filesystem::path database,
                         std::function<void(const ExportOutcome&)> done) {
    const auto job = [file = std::move(file), snapshot = std::move(snapshot),
                      database = std::move(database)] {
        const FileColumns file_columns{to_texts(snapshot.file_titles),
                                       to_texts(snapshot.file_cells)};
        const std::vector<TextList> problem_links = UrlStore(database).links().problem_links();
        return export_table(file, to_texts(snapshot.titles), to_texts(snapshot.rows), &file_columns,
                            &problem_links);
    };
    return job_.start(receiver, job, std::move(done));
}

} // namespace sitecrawler
