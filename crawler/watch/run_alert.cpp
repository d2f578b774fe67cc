#include "crawler/watch/run_alert.h"

#include "crawler/store/url_store.h"
#include "crawler/watch/noindex_memory.h"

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
    if (!last.current || last.current->run.id <= id_before ||
        last.current->run.site_host != site_host)
        return std::nullopt;
    const std::filesystem::path memory = noindex_memory_file(data_dir);
    const std::optional<NoindexPages> previous_noindex = remembered_noindex(memory, site_host);
    const NoindexPages current_noindex = noindex_pages_of_run(store);
    remember_noindex(memory, site_host, current_noindex);
    if (!last.previous)
        return std::nullopt;
    // Without a watched run before, every noindex page would look new.
    return site_alert(*last.previous, previous_noindex.value_or(current_noindex), *last.current,
                      current_noindex);
}

} // namespace sitecrawler
