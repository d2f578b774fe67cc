#pragma once
// The run record (run_record.h) that data.mdb keeps beside table url, and the rows the analysis
// has done, so that a run cut short continues where it stopped.
#include <optional>
#include <unordered_set>

#include "common/text/text.h"
#include "crawler/store/run_record.h"

namespace sitecrawler {

class StoreFile;

class RunJournal {
public:
    explicit RunJournal(StoreFile& file) : file_(file) {}

    // Replaces the record; no row counts as analysed any more and no append is noted.
    bool record_run(const RunRecord& record);
    // Nothing when none is kept (or the database cannot be opened).
    std::optional<RunRecord> recorded_run();
    bool record_phase(RecordedPhase phase);
    bool record_page_in_hand(const Text& url);
    // Every row of the url counts as analysed.
    bool mark_analysed(const Text& url);
    // Adds an analysis's engine queries and episodes to the record (a continued run's add up),
    // the queries before its first episode when the record had none yet, and the pace it ended
    // with.
    bool record_engine_counts(long long queries, long long episodes,
                              std::optional<long long> before_first_episode, double pace);
    std::unordered_set<Text> analysed_urls();

private:
    StoreFile& file_;
};

} // namespace sitecrawler
