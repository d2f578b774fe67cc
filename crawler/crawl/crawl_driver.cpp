#include "crawler/crawl/crawl_driver.h"

#include <unordered_map>

#include "common/platform/file_names.h"
#include "crawler/crawl/host.h"
#include "crawler/crawl/links.h"
#include "crawler/crawl/url_store.h"

namespace {
// The page loop of one run. It keeps every URL of the table in memory, so that a link costs one
// hash lookup and only a new link reaches the database: the store's own duplicate rules then have
// nothing to remove, and the pending count follows from the inserts and the URLs taken.
class PageLoop {
public:
    explicit PageLoop(RunContext& run) : run_(run), db_(run.database()) {}

    // Runs the page steps from `start`. False when the database stopped opening.
    bool run_from(const Text& start);

private:
    bool load_table();
    void store_links(const TextList& links);
    void show_pending();

    RunContext& run_;
    DbPath db_;
    std::unordered_map<Text, bool> taken_; // every URL of the table: taken from the pending rows?
    long long pending_ = 0;
};

bool PageLoop::run_from(const Text& start) {
    url_add_if_new(db_, start, 0);
    if (!load_table())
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
        show_pending();
        Text next = url_next_pending(db_);
        if (next == db_open_failed_text())
            return false;
        if (next.empty()) // also the answer of a store that cannot open the database
            return url_count_pending(db_) >= 0;
        bool& taken = taken_[next];
        if (taken) // marking it done did not hold: the store no longer writes
            return false;
        taken = true;
        url_mark_done(db_, next);
        --pending_;
        url = std::move(next);
    }
}

bool PageLoop::load_table() {
    bool opened = db_query_rows(db_, "select url from url", [this](const TextList& columns) {
        if (!columns.empty())
            taken_.emplace(columns.front(), false);
        return true;
    });
    pending_ = url_count_pending(db_);
    return opened && pending_ >= 0;
}

void PageLoop::store_links(const TextList& links) {
    for (const Text& link : links) {
        if (taken_.try_emplace(link, false).second) {
            url_add_if_new(db_, link, 0);
            ++pending_;
        }
    }
    if (!links.empty() && run_.state.options.current().show_progress)
        run_.events.report(run_event::LinksFound{links});
}

void PageLoop::show_pending() {
    run_.events.report(run_event::PendingCount{pending_});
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
    url_dedupe(run.database());
    compact_database(run.database());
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
    run.database_failed = !url_clear(run.database());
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
}
