#pragma once
// The events of a run on their way to the front end's view, with what the outputs at the end of
// the run read from them kept aside.
#include <optional>

#include "crawler/crawl/run_events.h"
#include "crawler/results/export.h"

namespace sitecrawler {

class RunRecorder : public RunEvents {
public:
    explicit RunRecorder(RunEvents& view) : view_(view) {}

    // A new run: nothing kept; with `keep_list`, the result list is kept for an export.
    void restart(bool keep_list);
    void report(const RunEvent& event) override;

    // Read once the run's thread has ended.
    const TextList& list_titles() const { return titles_; }
    const std::vector<TextList>& list_rows() const { return rows_; }
    const FileColumns& list_file_columns() const { return file_columns_; }
    bool articles_unwritten() const { return articles_unwritten_; }
    const std::optional<run_event::QueryTotals>& query_totals() const { return query_totals_; }

private:
    RunEvents& view_;
    bool keep_list_ = false;
    TextList titles_;
    std::vector<TextList> rows_;
    FileColumns file_columns_;
    bool articles_unwritten_ = false;
    std::optional<run_event::QueryTotals> query_totals_;
};

} // namespace sitecrawler
