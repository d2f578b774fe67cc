/*
 * Binds the crawl's own functions to the steps that a run session calls, wrapping some of them in
 * lambdas.
 */
#include "crawler/run/run_driver.h"

#include "crawler/crawl/crawl_driver.h"

namespace sitecrawler {

CrawlDriver crawl_driver() {
    return CrawlDriver{
        .site_of = run_site,
        .prepare = [](RunContext& run, const RunSite& site) { return prepare_run(run, site); },
        .has_unfinished =
            [](RunContext& run, const RunSite& site) {
                // The lookup is also told whether the run works from a given URL list.
                return unfinished_run(run.store(), site.start_url, !run.url_list.empty())
                    .has_value();
            },
        .resume = [](RunContext& run, const RunSite& site) { return prepare_resume(run, site); },
        .run = crawl_run,
    };
}

} // namespace sitecrawler
