#pragma once
// What became of the URLs pushed to the engines since the site's previous run: for each URL of the
// last run that an engine took after the previous run began (and before the last one), whether
// the last run found it indexed. A failed or unchecked index query tells nothing and is left out.
#include <string>
#include <vector>

#include "crawler/store/push_records.h"
#include "crawler/store/run_history.h"

namespace sitecrawler {

struct PushFollowUp {
    Text url;
    Text pushed_on; // "2026-12-31", the day of the last take
    bool indexed_now = false;
    Text shoulu{}; // the last run's 收录状态
    bool operator==(const PushFollowUp&) const = default;
};

// In the order of `rows`; `pushes` holds the last take of each URL (PushRecords).
std::vector<PushFollowUp> push_follow_ups(const std::vector<HistoryRow>& rows,
                                          const RunOptions& options,
                                          const std::vector<PushEntry>& pushes);

// "已推送（D），现已收录" or "已推送（D），仍未收录"
Text push_follow_up_text(const PushFollowUp& follow_up);

// The report's list of them (the first `most_rows`); empty when there are none.
std::string push_follow_ups_html(const std::vector<PushFollowUp>& follow_ups,
                                 std::size_t most_rows);

} // namespace sitecrawler
