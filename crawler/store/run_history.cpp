/*
 * Derives a stored row's index state and picks one site's runs from a list, from the values passed
 * in alone.
 */
#include "crawler/store/run_history.h"

#include "common/text/charset.h"

namespace sitecrawler {

IndexState index_state(const HistoryRow& row, const RunOptions& options) {
    if (row.shoulu == "是"_gbk)
        return IndexState::indexed;
    if (row.shoulu == "查询失败"_gbk)
        return IndexState::query_failed;
    // Empty with check_index set is not_indexed; empty without it, or any other text, ends as
    // unchecked.
    if (row.shoulu == "否"_gbk || (row.shoulu.empty() && options.check_index))
        return IndexState::not_indexed;
    return IndexState::unchecked;
}

std::vector<HistoryRun> runs_of_site(const std::vector<HistoryRun>& runs, const Text& site_host) {
    std::vector<HistoryRun> found;
    for (const HistoryRun& run : runs)
        if (run.site_host == site_host)
            found.push_back(run);
    return found;
}

} // namespace sitecrawler
