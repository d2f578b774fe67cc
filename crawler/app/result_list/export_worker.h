#pragma once
// The export thread: writes a list snapshot to a file on its own std::thread and hands the
// outcome back to the window thread. One export at a time; used from the window thread.
#include <filesystem>
#include <functional>
#include <thread>

#include "crawler/app/result_list/list_snapshot.h"
#include "crawler/results/export.h"

class QObject;

namespace sitecrawler {

class ExportWorker {
public:
    ExportWorker() = default;
    ~ExportWorker(); // waits for a running export: the file is never left half written
    ExportWorker(const ExportWorker&) = delete;
    ExportWorker& operator=(const ExportWorker&) = delete;

    bool busy() const { return busy_; }

    // Starts the export, with the problem links read from `database` on the worker. `done` runs
    // later on the thread of `receiver` (never on the worker); false when an export is still
    // running.
    bool start(QObject* receiver, std::filesystem::path file, ListSnapshot snapshot,
               std::filesystem::path database, std::function<void(const ExportOutcome&)> done);

private:
    std::thread thread_;
    bool busy_ = false; // read and written on the window thread only
};

} // namespace sitecrawler
