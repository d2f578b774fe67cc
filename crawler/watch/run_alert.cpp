/*
 * Builds the alert of a finished run from the history, in two steps around the run:
 * last_history_id is taken before it, and alert_after_run afterwards accepts the last entry only
 * if its id is higher.
 */
#include "crawler/watch/run_alert.h"

#include "crawler/store/url_store.h"

namespace sitecrawler {

long long last_history_id(const std::filesystem::path& data_dir) {
    UrlStore store(data_dir / "data.mdb");
    const std::vector<HistoryRun> runs = store.history().runs();
    return runs.empty() ? 0 : runs.back().id;
}

std::optional<SiteAlert> alert_after_run(const std::filesystem::path& data_dir,
                                         const Text& site_host, long long id_before) {
    UrlStore store(data_dir / "data.mdb");
    const LastRuns last = read_last_runs(store);
    // An id no higher than id_before means that the run added no entry; going on would raise the
    // alert of an earlier run again.
    if (!last.current || last.current->run.id <= id_before ||
        last.current->run.site_host != site_host)
        return std::nullopt;
    if (!last.previous)
        return std::nullopt;
    return site_alert(*last.previous, *last.current);
}

} // namespace sitecrawler
