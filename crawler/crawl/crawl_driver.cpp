#include "crawler/crawl/crawl_driver.h"

#include "common/platform/file_names.h"
#include "crawler/crawl/crawl_urls.h"
#include "crawler/crawl/host.h"
#include "crawler/crawl/links.h"

namespace sitecrawler {

namespace {
// The page loop of one run: fetch a page, store its new links, take the next pending URL.
class PageLoop {
public:
    explicit PageLoop(RunContext& run) : run_(run), urls_(run.store()) {}

    // Runs the page steps from `start`. False when the database stopped opening.
    bool run_from(const Text& start);

private:
    void store_links(const TextList& links);

    RunContext& run_;
    CrawlUrls urls_;
};

bool PageLoop::run_from(const Text& start) {
    if (!urls_.start(start))
        return false;
    Text url = start;
    for (;;) {
        run_.events.report(run_event::CrawlingPage{url});
        run_.state.crawl_busy = 1;
        if (run_.state.stop_requested == 1 || run_.state.closing)
            return true;
        TextList links = extract_links(run_, url);
        if (run_.page_crawled)
            run_.page_crawled(url);
        store_links(links);
        run_.events.report(run_event::PendingCount{urls_.pending()});
        std::optional<Text> next = urls_.take_next();
        if (!next)
            return false;
        if (next->empty())
            return true;
        url = std::move(*next);
    }
}

void PageLoop::store_links(const TextList& links) {
    urls_.add_links(links);
    if (!links.empty() && run_.state.options.current().show_progress)
        run_.events.report(run_event::LinksFound{links});
}

void wait_while_busy(RunContext& run) {
    while (run.state.crawl_busy == 1 && !run.state.closing)
        run.wait_ms(1000);
}

RunEnd end_of(const RunContext& run) {
    if (run.database_failed)
        return RunEnd::database_failed;
    if (run.state.closing)
        return RunEnd::closing;
    if (run.state.stop_requested == 1)
        return RunEnd::stopped;
    return RunEnd::finished;
}

void finish_run(RunContext& run) {
    run.store().dedupe();
    run.store().compact();
    run.events.report(run_event::CrawlEnded{end_of(run)});
    if (run.database_failed)
        run.events.report(run_event::DatabaseFailed{});
    if (run.analysis && !run.state.closing)
        run.analysis(run);
    else
        run.state.crawl_busy = 0;
    wait_while_busy(run);
    run.events.report(run_event::RunEnded{end_of(run)});
    run.state.stop_requested = 0;
}
} // namespace

std::optional<std::filesystem::path> site_article_dir_for(const std::filesystem::path& program_dir,
                                                          const Text& input) {
    Text host = host_of_url(input, false, false);
    if (trim_spaces(host).empty() || host == "." || host == ".." ||
        host.find_first_of("/\\") != Text::npos)
        return std::nullopt;
    std::filesystem::path folder = path_from_gbk(host);
    if (folder.has_parent_path() || folder.filename() != folder)
        return std::nullopt;
    return program_dir / "articles" / folder;
}

bool prepare_run(RunContext& run, const Text& input) {
    std::optional<std::filesystem::path> folder = site_article_dir_for(run.program_dir, input);
    if (!folder)
        return false;
    // A table that cannot be emptied would show another run's rows as this run's result.
    run.database_failed = !run.store().clear();
    if (run.database_failed)
        return false;
    std::error_code ignored; // an existing folder, or one that cannot be made, is no error
    std::filesystem::create_directory(run.program_dir / "articles", ignored);
    std::filesystem::create_directory(*folder, ignored);
    run.site_article_dir = *folder;
    run.input = input;
    run.site_host = host_of_url(input, false, false);
    run.state.stop_requested = 0;
    return true;
}

void crawl_run(RunContext& run) {
    run.site_host = host_of_url(run.input, false, false);
    PageLoop loop(run);
    run.database_failed = !loop.run_from(url_with_scheme(run.input));
    finish_run(run);
    run.close_store();
}

} // namespace sitecrawler
