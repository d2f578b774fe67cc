#include "crawler/run/run_recorder.h"

namespace sitecrawler {

void RunRecorder::restart(bool keep_list) {
    keep_list_ = keep_list;
    titles_.clear();
    rows_.clear();
    file_columns_ = {};
    articles_unwritten_ = false;
    query_totals_.reset();
}

// Kept before the view sees the event: a UserNotice may wait for the user there.
void RunRecorder::report(const RunEvent& event) {
    if (const auto* list = std::get_if<run_event::ResultList>(&event); list && keep_list_) {
        titles_ = list->titles;
        rows_ = list->rows;
        file_columns_ = {list->file_titles, list->file_cells};
    } else if (const auto* files = std::get_if<run_event::UnwrittenArticles>(&event)) {
        articles_unwritten_ = articles_unwritten_ || !files->files.empty();
    } else if (const auto* totals = std::get_if<run_event::QueryTotals>(&event)) {
        query_totals_ = *totals;
    }
    view_.report(event);
}

} // namespace sitecrawler
