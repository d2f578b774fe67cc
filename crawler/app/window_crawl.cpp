#include "crawler/app/main_window.h"
#include "crawler/crawl/crawl_driver.h"

CrawlDriver crawl_driver() {
    return CrawlDriver{site_article_dir_for, prepare_run, crawl_run};
}
