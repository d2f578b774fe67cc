// The window's list at start-up: the result list of the finished run that data.mdb holds, read as
// the list phase of a run reads it.
#include "crawler/analysis/result_table.h"
#include "crawler/app/main_window.h"
#include "crawler/app/window_view.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

void MainWindow::show_finished_run() {
    UrlStore store(program_dir_ / "data.mdb");
    if (!holds_finished_run(store))
        return;
    view_->report(read_result_list(store));
    view_->apply_pending();
}

} // namespace sitecrawler
