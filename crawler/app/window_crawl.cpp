#include "crawler/app/main_window.h"
#include "crawler/crawl/crawl_driver.h"

namespace sitecrawler {

CrawlDriver crawl_driver() {
    return CrawlDriver{site_article_dir_for, prepare_run, crawl_run};
}

} // namespace sitecrawler
