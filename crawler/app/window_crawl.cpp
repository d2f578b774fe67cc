#include "crawler/app/main_window.h"
#include "crawler/crawl/crawl_driver.h"

namespace sitecrawler {

CrawlDriver crawl_driver() {
    return CrawlDriver{
        .article_dir_for = site_article_dir_for,
        .prepare = [](RunContext& run, const Text& input) { return prepare_run(run, input); },
        .has_unfinished =
            [](RunContext& run, const Text& input) {
                return unfinished_run(run.store(), input).has_value();
            },
        .resume = [](RunContext& run, const Text& input) { return prepare_resume(run, input); },
        .run = crawl_run,
    };
}

} // namespace sitecrawler
