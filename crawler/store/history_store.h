#pragma once
// The history of finished runs in history.mdb beside data.mdb (run_history.h), attached to the
// store's one connection.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "crawler/store/run_history.h"

namespace sitecrawler {

class StoreFile;

class HistoryStore {
public:
    explicit HistoryStore(StoreFile& file) : file_(file) {}

    // Marks the recorded run finished (RecordedPhase::listed) and, in the same write, copies the
    // rows of table url into the history under the record's input, site and start time; a run
    // already finished is not copied again. Without a history file the run is only marked.
    // False when nothing was written.
    bool finish_recorded_run();
    // Why the last finish_recorded_run kept no copy in the history: the error of history.mdb
    // ("unable to open database file (Is a directory)"); nothing when it kept one or had none
    // to keep.
    const std::optional<std::string>& error() const { return error_; }
    std::filesystem::path file() const;
    // The finished runs, oldest first, and the rows kept of one (empty when the database cannot
    // be opened).
    std::vector<HistoryRun> runs();
    std::vector<HistoryRow> rows(long long run_id);
    // Whether data.mdb still holds the tables of the kept run (its links among them): its run
    // record is the one the run was copied under, not a later run's.
    bool is_in_data_file(long long run_id);
    // The rows of a kept run that were indexed ("是").
    long long indexed_rows(long long run_id);

private:
    StoreFile& file_;
    std::optional<std::string> error_;
};

} // namespace sitecrawler
