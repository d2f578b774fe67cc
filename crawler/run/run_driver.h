#pragma once
// The steps of the crawl as a run session takes them; tests put a fake in their place.
#include <functional>
#include <optional>

#include "crawler/crawl/run_context.h"
#include "crawler/crawl/run_site.h"

namespace sitecrawler {

struct CrawlDriver {
    // The site of the typed input; nothing when the input names no usable host.
    std::function<std::optional<RunSite>(const std::filesystem::path& program_dir,
                                         const Text& input)>
        site_of;
    // Empties the table, creates the article folders, fills in the context; false on failure.
    std::function<bool(RunContext&, const RunSite&)> prepare;
    // Whether data.mdb holds an unfinished run of the site; none: never.
    std::function<bool(RunContext&, const RunSite&)> has_unfinished;
    // Prepares the continuation of that run instead (its options published); false on failure.
    std::function<bool(RunContext&, const RunSite&)> resume;
    // The body of the crawl thread: the page loop, the end of the run and the analysis pass.
    std::function<void(RunContext&)> run;
};

// The real crawl and analysis.
CrawlDriver crawl_driver();

} // namespace sitecrawler
