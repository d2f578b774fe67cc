#pragma once
// The export thread: writes a list snapshot to a file on its own std::thread and hands the
// outcome back to the window thread. One export at a time; used from the window thread.
#include <filesystem>
#include <functional>

#include "crawler/app/result_list/list_snapshot.h"
#include "crawler/app/result_list/menu_job.h"
#include "crawler/results/export.h"

namespace sitecrawler {

class ExportWorker {
public:
    bool busy() const { return job_.busy(); }

    // Starts the export, with the problem links read from `database` on the worker. `done` runs
    // later on the thread of `receiver` (never on the worker); false when an export is still
    // running.
    bool start(QObject* receiver, std::filesystem::path file, ListSnapshot snapshot,
               std::filesystem::path database, std::function<void(const ExportOutcome&)> done);

private:
    MenuJob job_; // waits for a running export when it goes: the file is never left half written
};

} // namespace sitecrawler
