#include "crawler/crawl/crawl_driver.h"

#include <algorithm>

#include "common/net/http.h"
#include "common/platform/file_names.h"
#include "crawler/crawl/concurrent_crawl.h"
#include "crawler/crawl/crawl_policy.h"
#include "crawler/crawl/crawl_urls.h"
#include "crawler/crawl/host.h"
#include "crawler/crawl/links.h"
#include "crawler/crawl/links_ahead.h"
#include "crawler/crawl/sitemap_urls.h"

namespace sitecrawler {

namespace {
// The page loop of one run: fetch a page, store its new links, take the next pending URL.
class PageLoop {
public:
    PageLoop(RunContext& run, CrawlPolicy policy)
        : run_(run), urls_(run.store(), run.settings.crawl.max_depth), policy_(std::move(policy)) {}

    // Runs the page steps from `start`. False when the database stopped opening.
    bool run_from(const Text& start);
    // Runs them on from where an interrupted crawl stopped: its pages in hand first (none: the
    // next pending URL).
    bool resume_from(const Text& recorded_in_hand);

private:
    bool crawl_from(Text url);
    bool fetch_pages_from(Text url);
    void add_sitemap_pages(const Text& start);
    // Before each request but the first: the pause, and whether the page cap still allows one.
    bool may_fetch_another();
    // Begins fetching `next`, the URL just taken, while the page's write is committed.
    void fetch_ahead(const Text& next);
    // With `redirect_left`, the page answered with a redirect off the site of that status.
    std::optional<Text> store_links_and_take_next(const Text& page, const TextList& links,
                                                  std::optional<long> redirect_left);
    // The next pending URL, marked done: the page in hand.
    std::optional<Text> take_next();
    TextList last_taken_page();
    int connections() const { return std::max(run_.settings.crawl.connections, 1); }

    RunContext& run_;
    CrawlUrls urls_;
    CrawlPolicy policy_;
    long long pages_fetched_ = 0;
    bool in_hand_left_to_table_ = false; // the record names no page in hand any more
    std::optional<LinksAhead> ahead_;    // the one-connection crawl's fetches
};

bool PageLoop::run_from(const Text& start) {
    if (!urls_.start(start))
        return false;
    if (run_.settings.crawl.use_sitemaps)
        add_sitemap_pages(start);
    if (connections() > 1)
        return crawl_concurrently(run_, urls_, policy_, connections(), {{start}, 0});
    return crawl_from(start);
}

// The site's sitemap pages are pending after the start URL, each found on its sitemap (depth 1).
void PageLoop::add_sitemap_pages(const Text& start) {
    const std::vector<SitemapPage> pages =
        sitemap_page_urls(start, policy_.robots_sitemaps(), run_.site_host,
                          [](const Text& file) { return fetch_page_bytes(file); });
    UrlStore::WriteScope write(run_.store());
    for (const SitemapPage& page : pages)
        urls_.add_links(policy_.stored_links({page.url}), page.sitemap);
    write.commit();
}

TextList PageLoop::last_taken_page() {
    const std::optional<Text> page = run_.store().queue().last_done();
    return page ? TextList{*page} : TextList();
}

bool PageLoop::resume_from(const Text& recorded_in_hand) {
    if (!urls_.resume())
        return false;
    // The pages fetched before, but for those in hand, which are fetched again.
    const TextList in_hand =
        recorded_in_hand.empty() ? last_taken_page() : pages_in_hand(recorded_in_hand);
    const long long done = run_.store().queue().count_done();
    pages_fetched_ = std::max(done - static_cast<long long>(in_hand.size()), 0LL);
    if (connections() > 1 || in_hand.size() > 1)
        return crawl_concurrently(run_, urls_, policy_, connections(), {in_hand, pages_fetched_});
    if (!in_hand.empty())
        return crawl_from(in_hand.front());
    UrlStore::WriteScope write(run_.store());
    const std::optional<Text> next = take_next();
    write.commit();
    return next && (next->empty() || crawl_from(*next));
}

bool PageLoop::may_fetch_another() {
    if (policy_.page_cap_reached(pages_fetched_))
        return false;
    if (pages_fetched_ > 0 && policy_.delay_ms() > 0)
        run_.wait_ms(policy_.delay_ms());
    return true;
}

// The next page's fetch begins before the write of this one is committed, unless a pause must
// come first or the page cap or the stop press ends the crawl here.
void PageLoop::fetch_ahead(const Text& next) {
    if (next.empty() || policy_.delay_ms() > 0 || policy_.page_cap_reached(pages_fetched_) ||
        run_.state.stop_requested == 1 || run_.state.closing)
        return;
    ahead_->start(next);
}

// A request still sent ahead when the crawl ends is ended with it.
bool PageLoop::crawl_from(Text url) {
    ahead_.emplace(run_);
    const bool stored = fetch_pages_from(std::move(url));
    ahead_.reset();
    return stored;
}

bool PageLoop::fetch_pages_from(Text url) {
    for (;;) {
        run_.events.report(run_event::CrawlingPage{url});
        run_.state.crawl_busy = 1;
        if (run_.state.stop_requested == 1 || run_.state.closing || !may_fetch_another())
            return true;
        TextList links = ahead_->links_of(url);
        ++pages_fetched_;
        if (run_.page_crawled)
            run_.page_crawled(url);
        std::optional<Text> next = store_links_and_take_next(url, links, ahead_->redirect_left());
        if (!next)
            return false;
        if (next->empty())
            return true;
        url = std::move(*next);
    }
}

// One write for the page: its new links and the taking of the next URL, and the status of a
// redirect that was not followed, so that the row tells where the site sent the crawl away. The
// events in between touch no table.
std::optional<Text> PageLoop::store_links_and_take_next(const Text& page, const TextList& found,
                                                        std::optional<long> redirect_left) {
    const TextList links = policy_.stored_links(found);
    UrlStore::WriteScope write(run_.store());
    if (redirect_left)
        run_.store().results().set_status(page, static_cast<int>(*redirect_left));
    urls_.add_links(links, page);
    if (!links.empty() && run_.state.options.current().show_progress)
        run_.events.report(run_event::LinksFound{links});
    run_.events.report(run_event::PendingCount{urls_.pending()});
    std::optional<Text> next = take_next();
    if (next && ahead_)
        fetch_ahead(*next);
    // A write that does not hold (a full disk) ends the crawl: its links and its taking are lost.
    if (!write.commit())
        return std::nullopt;
    return next;
}

// One page at a time, the page in hand is always the last URL taken: the done row with the
// highest id (rows are taken in id order), which a continued run reads back. The record names
// the start URL only until the first URL is taken, and a concurrent crawl's pages in hand until
// this loop takes over.
std::optional<Text> PageLoop::take_next() {
    std::optional<Text> next = urls_.take_next();
    if (next && !next->empty() && !in_hand_left_to_table_)
        in_hand_left_to_table_ = run_.store().journal().record_page_in_hand({});
    return next;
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
    if (run.state.analysis_stop_requested)
        return RunEnd::analysis_stopped;
    if (run.state.stop_requested == 1)
        return RunEnd::stopped;
    return RunEnd::finished;
}

// A finished run's rows join the history in the write that marks it; a history that cannot take
// them is named once, in the run's log.
void finish_recorded_run(RunContext& run) {
    UrlStore& store = run.store();
    store.history().finish_recorded_run();
    if (const std::optional<std::string>& error = store.history().error())
        run.events.report(run_event::HistoryUnwritten{store.history().file(), *error});
}

// A closing program or a stopped analysis leaves the run unfinished: its record keeps the phase
// it had, so that the next start can continue it. A run whose store failed in the analysis is not
// finished.
void run_analysis(RunContext& run) {
    if (!run.analysis) {
        run.state.crawl_busy = 0;
        if (!run.state.closing)
            finish_recorded_run(run);
        return;
    }
    run.store().journal().record_phase(RecordedPhase::analysing);
    run.state.crawl_busy = 1; // also for a continued analysis, which had no page step
    run.analysis(run);
    if (!run.state.analysis_ending() && !run.database_failed)
        finish_recorded_run(run);
}

// A store that failed in the crawl ends the run there: the analysis would send every query and
// fetch every page only to lose what they answer.
void finish_run(RunContext& run) {
    if (!run.database_failed) {
        run.store().queue().dedupe();
        run.store().compact();
    }
    run.events.report(run_event::CrawlEnded{end_of(run)});
    if (run.database_failed)
        run.events.report(run_event::DatabaseFailed{run.store().disk_full()});
    if (run.state.closing || run.database_failed)
        run.state.crawl_busy = 0;
    else
        run_analysis(run);
    wait_while_busy(run);
    run.events.report(
        run_event::RunEnded{end_of(run), run.database_failed && run.store().disk_full()});
    run.state.stop_requested = 0;
}

// Only a run that may collect articles makes their folders; one whose options change mid-run to
// collect them gets its folder with the first article file.
bool set_site(RunContext& run, const Text& input, const RunOptions& options) {
    std::optional<std::filesystem::path> folder = site_article_dir_for(run.program_dir, input);
    if (!folder)
        return false;
    if (options.check_index && (options.collect_all || options.collect_unindexed)) {
        std::error_code ignored; // an existing folder, or one that cannot be made, is no error
        std::filesystem::create_directory(run.program_dir / "articles", ignored);
        std::filesystem::create_directory(*folder, ignored);
    }
    run.site_article_dir = *folder;
    run.input = input;
    run.site_host = host_of_url(input, false, false);
    run.state.stop_requested = 0;
    return true;
}

// The table emptied and the new run recorded in one write: a crash between them would leave an
// old record over an empty table.
bool start_over(RunContext& run) {
    UrlStore& store = run.store();
    UrlStore::WriteScope write(store);
    const bool cleared = store.queue().clear();
    // Without its record a run is not continuable, but it runs.
    store.journal().record_run(RunRecord{
        .input = run.input,
        .site_host = site_of_url(run.input),
        .options = run.state.options.current(),
        .phase = RecordedPhase::crawling,
        .started = run_start_time(),
        .page_in_hand = url_with_scheme(run.input),
    });
    return cleared && write.commit();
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

bool prepare_run(RunContext& run, const Text& typed) {
    const Text input = normal_url(typed);
    if (!site_article_dir_for(run.program_dir, input))
        return false;
    run.input = input;
    run.site_host = host_of_url(input, false, false);
    // A table that cannot be emptied would show another run's rows as this run's result.
    run.database_failed = !start_over(run);
    if (run.database_failed)
        return false;
    run.resumed.reset();
    return set_site(run, input, run.state.options.current());
}

// A record of an older version holds the input as it was typed.
std::optional<RunRecord> unfinished_run(UrlStore& store, const Text& input) {
    std::optional<RunRecord> record = store.journal().recorded_run();
    if (!record || record->finished() || normal_url(record->input) != normal_url(input))
        return std::nullopt;
    return record;
}

bool prepare_resume(RunContext& run, const Text& typed) {
    const Text input = normal_url(typed);
    std::optional<RunRecord> record = unfinished_run(run.store(), input);
    if (!record || !set_site(run, input, record->options))
        return false;
    run.state.options.publish(record->options);
    run.resumed = std::move(record);
    return true;
}

// robots.txt as the site answers it; anything but a page answered 200 allows everything.
Bytes fetch_robots(const Text& start) {
    long status = 0;
    Bytes body = fetch_page(PageRequest{.url = robots_address(start), .status = &status});
    return status == 200 ? body : Bytes();
}

CrawlPolicy policy_of(const RunContext& run) {
    const Text start = url_with_scheme(run.input);
    std::optional<CrawlPolicy> policy = CrawlPolicy::make(
        run.settings.crawl, [&start] { return fetch_robots(start); }, nullptr);
    // A pattern that does not compile refused the start press already.
    return policy ? std::move(*policy) : *CrawlPolicy::make({}, {}, nullptr);
}

void crawl_run(RunContext& run) {
    run.site_host = host_of_url(run.input, false, false);
    PageLoop loop(run, policy_of(run));
    if (!run.resumed)
        run.database_failed = !loop.run_from(url_with_scheme(run.input));
    else if (run.resumed->phase == RecordedPhase::crawling)
        run.database_failed = !loop.resume_from(run.resumed->page_in_hand);
    finish_run(run);
    run.close_store();
}

} // namespace sitecrawler
