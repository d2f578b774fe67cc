#include "crawler/crawl/crawl_driver.h"

#include <algorithm>

#include "common/net/http.h"
#include "common/platform/file_names.h"
#include "crawler/crawl/crawl_loop.h"
#include "crawler/crawl/crawl_policy.h"
#include "crawler/crawl/crawl_urls.h"
#include "crawler/crawl/host.h"
#include "crawler/crawl/run_diagnosis.h"
#include "crawler/crawl/sitemap_urls.h"

namespace sitecrawler {

namespace {
// The start of the page loop of one run: from the start URL, from the URLs of a list, or from
// where an interrupted crawl stopped.
class PageLoopStart {
public:
    PageLoopStart(RunContext& run, CrawlPolicy policy)
        : run_(run), urls_(run.store(), run.settings.crawl.max_depth), policy_(std::move(policy)) {}

    // Runs the page steps from `start`. False when the database stopped opening.
    bool run_from(const Text& start);
    // Runs them on the URLs of a list run, in the list's order.
    bool run_list();
    // Runs them on from where an interrupted crawl stopped: its pages in hand first (none: the
    // next pending URL).
    bool resume_from(const Text& recorded_in_hand);

private:
    // The sitemap pages pending, and their addresses as stored.
    std::unordered_set<Text> add_sitemap_pages(const Text& start);
    TextList last_taken_page();

    RunContext& run_;
    CrawlUrls urls_;
    CrawlPolicy policy_;
};

bool PageLoopStart::run_from(const Text& start) {
    if (!urls_.start(start))
        return false;
    std::unordered_set<Text> sitemap_urls;
    if (run_.settings.crawl.use_sitemaps)
        sitemap_urls = add_sitemap_pages(start);
    return crawl_pages(run_, urls_, policy_, {{start}, 0, std::move(sitemap_urls)});
}

// The list's rows are pending since the start press (start_over): the loop takes them in order.
bool PageLoopStart::run_list() {
    return urls_.resume() && crawl_pages(run_, urls_, policy_, {{}, 0});
}

// The site's sitemap pages are pending after the start URL, each found on its sitemap (depth 1).
std::unordered_set<Text> PageLoopStart::add_sitemap_pages(const Text& start) {
    const std::vector<SitemapPage> pages =
        sitemap_page_urls(start, policy_.robots_sitemaps(), run_.site_host,
                          [](const Text& file) { return fetch_plain_bytes(file); });
    std::unordered_set<Text> listed;
    UrlStore::WriteScope write(run_.store());
    for (const SitemapPage& page : pages) {
        const TextList stored = policy_.stored_links({page.url});
        urls_.add_links(stored, page.sitemap);
        for (const Text& url : stored)
            listed.insert(normal_url(url));
    }
    write.commit();
    return listed;
}

// With one page in hand the record leaves it out: it is the last URL taken, the done row with the
// highest id (rows are taken in id order).
TextList PageLoopStart::last_taken_page() {
    const std::optional<Text> page = run_.store().queue().last_done();
    return page ? TextList{*page} : TextList();
}

bool PageLoopStart::resume_from(const Text& recorded_in_hand) {
    if (!urls_.resume())
        return false;
    // The pages fetched before, but for those in hand, which are fetched again.
    const TextList in_hand =
        recorded_in_hand.empty() ? last_taken_page() : pages_in_hand(recorded_in_hand);
    const long long done = run_.store().queue().count_done();
    const long long fetched = std::max(done - static_cast<long long>(in_hand.size()), 0LL);
    return crawl_pages(run_, urls_, policy_, {in_hand, fetched});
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

// Also when the crawl stopped early: what it fetched is diagnosed as far as it knows.
void diagnose_pages(RunContext& run) {
    if (!run.settings.crawl.page_facts)
        return;
    DiagnosisSettings settings = run.settings.diagnosis;
    if (const long long least = run.state.options.current().min_words; least > 0)
        settings.min_words = least;
    if (!diagnose_run(run.store(), std::move(settings)))
        run.database_failed = true;
}

// A store that failed in the crawl ends the run there: the analysis would send every query and
// fetch every page only to lose what they answer.
void finish_run(RunContext& run) {
    if (!run.database_failed) {
        run.store().queue().dedupe();
        diagnose_pages(run);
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
void set_site(RunContext& run, const RunSite& site, const RunOptions& options) {
    if (options.check_index && (options.collect_all || options.collect_unindexed)) {
        std::error_code ignored; // an existing folder, or one that cannot be made, is no error
        std::filesystem::create_directory(run.program_dir / "articles", ignored);
        std::filesystem::create_directory(site.article_dir, ignored);
    }
    run.site_article_dir = site.article_dir;
    run.input = site.start_url;
    run.site_host = site.host;
    run.state.stop_requested = 0;
}

bool is_list_run(const RunContext& run) {
    return run.resumed ? run.resumed->url_list : !run.url_list.empty();
}

// A list run's URLs pending in the list's order, each at depth 0 without a source, as a start
// page is.
void store_list(UrlStore& store, const TextList& urls) {
    for (const Text& url : urls) {
        store.queue().add_if_new(url, 0);
        store.sources().note(url, LinkSource{});
    }
}

// The table emptied and the new run recorded in one write: a crash between them would leave an
// old record over an empty table. A list run's rows join that write, so that a continued list
// run finds them all.
bool start_over(RunContext& run, const RunSite& site) {
    UrlStore& store = run.store();
    UrlStore::WriteScope write(store);
    const bool cleared = store.queue().clear();
    store_list(store, run.url_list);
    // Without its record a run is not continuable, but it runs.
    store.journal().record_run(RunRecord{
        .input = run.input,
        .site_host = site.site,
        .options = run.state.options.current(),
        .phase = RecordedPhase::crawling,
        .started = run_start_time(),
        // A list run's pages are all pending: none is in hand before the loop takes one.
        .page_in_hand = run.url_list.empty() ? url_with_scheme(run.input) : Text(),
        .url_list = !run.url_list.empty(),
    });
    return cleared && write.commit();
}
} // namespace

std::optional<std::filesystem::path> site_article_dir_for(const std::filesystem::path& program_dir,
                                                          const Text& input) {
    return article_dir_of_host(program_dir, host_of_url(input));
}

bool prepare_run(RunContext& run, const RunSite& site) {
    run.input = site.start_url;
    run.site_host = site.host;
    // A table that cannot be emptied would show another run's rows as this run's result.
    run.database_failed = !start_over(run, site);
    if (run.database_failed)
        return false;
    run.resumed.reset();
    set_site(run, site, run.state.options.current());
    return true;
}

bool prepare_run(RunContext& run, const Text& typed) {
    const std::optional<RunSite> site = run_site(run.program_dir, typed);
    return site && prepare_run(run, *site);
}

// A record of an older version holds the input as it was typed.
std::optional<RunRecord> unfinished_run(UrlStore& store, const Text& input, bool url_list) {
    std::optional<RunRecord> record = store.journal().recorded_run();
    if (!record || record->finished() || normal_url(record->input) != normal_url(input) ||
        record->url_list != url_list)
        return std::nullopt;
    return record;
}

bool prepare_resume(RunContext& run, const RunSite& site) {
    std::optional<RunRecord> record =
        unfinished_run(run.store(), site.start_url, !run.url_list.empty());
    if (!record)
        return false;
    set_site(run, site, record->options);
    run.state.options.publish(record->options);
    run.resumed = std::move(record);
    return true;
}

bool prepare_resume(RunContext& run, const Text& typed) {
    const std::optional<RunSite> site = run_site(run.program_dir, typed);
    return site && prepare_resume(run, *site);
}

// robots.txt as the site answers it; anything but a page answered 200 allows everything.
Bytes fetch_robots(const Text& start) {
    PageReply reply = fetch_text(PageRequest{.url = robots_address(start)});
    return reply.status == 200 ? std::move(reply.body) : Bytes();
}

// A list run asks for its URLs and nothing else: no robots.txt (its rules only ever leave out
// links), no sitemap, no link.
CrawlPolicy policy_of(const RunContext& run) {
    const Text start = url_with_scheme(run.input);
    CrawlLimits limits = run.settings.crawl;
    if (is_list_run(run))
        limits.obey_robots_txt = limits.use_sitemaps = false;
    std::optional<CrawlPolicy> policy = CrawlPolicy::make(
        limits, [&start] { return fetch_robots(start); }, nullptr);
    // A pattern that does not compile refused the start press already.
    CrawlPolicy made = policy ? std::move(*policy) : *CrawlPolicy::make({}, {}, nullptr);
    if (is_list_run(run))
        made.follow_no_links();
    return made;
}

void crawl_run(RunContext& run) {
    if (run.site_host.empty()) // a run whose context was filled in without a prepare
        run.site_host = host_of_url(run.input);
    {
        // The crawl's URLs and counts go with it, before the diagnosis and the analysis.
        PageLoopStart loop(run, policy_of(run));
        if (!run.resumed && !run.url_list.empty())
            run.database_failed = !loop.run_list();
        else if (!run.resumed)
            run.database_failed = !loop.run_from(url_with_scheme(run.input));
        else if (run.resumed->phase == RecordedPhase::crawling)
            run.database_failed = !loop.resume_from(run.resumed->page_in_hand);
    }
    finish_run(run);
    run.close_store();
}

} // namespace sitecrawler
