#pragma once
// The analysis pass: every row of table `url` analysed as the run's options ask (read once per
// row), the results written back, accepted articles written below the run's article folder, then
// the result list reported from the table and, last, the article files that could not be written.
// Runs on the crawl thread; clears crawl_busy on every way out.
#include "crawler/crawl/run_context.h"

namespace sitecrawler {

void analysis_pass(RunContext& run, UrlStore& store);

} // namespace sitecrawler
