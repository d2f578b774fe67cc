#include "crawler/analysis/analysis_pass.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <unordered_set>

#include "common/net/concurrent_fetcher.h"
#include "common/net/http.h"
#include "common/net/plain_request.h"
#include "common/platform/file_names.h"
#include "common/text/charset.h"
#include "crawler/analysis/article.h"
#include "crawler/analysis/article_file.h"
#include "crawler/analysis/index_check.h"
#include "crawler/analysis/number_text.h"
#include "crawler/analysis/page_prefetch.h"
#include "crawler/analysis/result_table.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

namespace {
// The crawl waits on crawl_busy: it is cleared however the pass ends.
struct BusyCleared {
    RunState& state;
    ~BusyCleared() { state.crawl_busy = 0; }
};

enum class CollectBranch { all, not_indexed };

// Article files that could not be written, each once, reported after the pass.
using FileList = std::vector<std::filesystem::path>;

void note_unwritten(FileList& unwritten, const std::filesystem::path& file) {
    if (std::find(unwritten.begin(), unwritten.end(), file) == unwritten.end())
        unwritten.push_back(file);
}

// Collect-all wins when both are set; not-indexed takes only rows answered "否".
std::optional<CollectBranch> collect_branch(const RunOptions& options, const Text& shoulu) {
    if (options.collect_all)
        return CollectBranch::all;
    if (options.collect_unindexed && shoulu == "否"_gbk)
        return CollectBranch::not_indexed;
    return std::nullopt;
}

run_event::ArticleCollected collected(CollectBranch branch, const ArticleResult& article) {
    return run_event::ArticleCollected{article.title, article.yuanchuangdu,
                                       branch == CollectBranch::not_indexed};
}

long long size_of(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return error ? 0 : static_cast<long long>(size);
}

// Noted before the append: an interrupted run cannot tell otherwise whether the article of its
// row in hand reached the file (the same article may end it already, from another address).
void note_append(UrlStore& store, const std::filesystem::path& file) {
    store.articles().note_article_append(gbk_from_path(file), size_of(file));
}

// What the interrupted row in hand appended (wholly or in part) is cut off: that row is
// analysed again and appends its article again.
void undo_unsaved_append(UrlStore& store) {
    const std::optional<std::pair<Text, long long>> noted = store.articles().noted_article_append();
    if (!noted)
        return;
    const std::filesystem::path file = path_from_gbk(noted->first);
    std::error_code ignored;
    if (noted->second >= 0 && size_of(file) > noted->second)
        std::filesystem::resize_file(file, static_cast<std::uintmax_t>(noted->second), ignored);
    store.articles().forget_article_append();
}

double number_of(const Text& text) {
    return std::strtod(text.c_str(), nullptr);
}

// The article a row appended to its file: noted as written in the row's save, or cut off again
// when that save does not hold.
struct AppendedArticle {
    std::filesystem::path file;
    long long size_before = 0;
    Text file_name; // GBK, below the program folder: the folder may move
    Text digest;
};

void cut_off(const AppendedArticle& appended) {
    std::error_code ignored;
    if (appended.size_before == 0)
        std::filesystem::remove(appended.file, ignored);
    else
        std::filesystem::resize_file(appended.file,
                                     static_cast<std::uintmax_t>(appended.size_before), ignored);
}

// Appends the article unless an earlier run wrote the same text of the same url to the file and
// the file still holds it. True when the file holds it; `appended` tells whether this row wrote.
bool write_article_file(RunContext& run, const Text& url, const Text& content,
                        const std::filesystem::path& file,
                        std::optional<AppendedArticle>& appended) {
    const std::filesystem::path below_program = file.lexically_relative(run.program_dir);
    AppendedArticle article{file, size_of(file),
                            gbk_from_path(below_program.empty() ? file : below_program),
                            article_digest(content)};
    if (run.store().articles().article_written(article.file_name, url, article.digest) &&
        file_holds_line(file, content))
        return true;
    note_append(run.store(), file);
    if (!append_line_to_file(file, content))
        return false;
    appended = std::move(article);
    return true;
}

// The row keeps its article columns whether or not the file can be written; true when the file
// holds the article.
bool store_article(RunContext& run, const Text& url, const ArticleResult& article,
                   bool with_originality, RowResults& results, FileList& unwritten,
                   std::optional<AppendedArticle>& appended) {
    results.title = article.title;
    results.content = article.content;
    if (with_originality)
        results.zishu = number_of(article.zishu);
    // An estimate that no answer backs stays unknown (NULL), and the file is named without it.
    if (with_originality && article.yuanchuangdu && article.piaohong) {
        results.yuanchuangdu = number_of(*article.yuanchuangdu);
        results.piaohong = std::strtoll(article.piaohong->c_str(), nullptr, 10);
    }
    const std::filesystem::path file =
        article_file_path(run.site_article_dir, article.title, article.yuanchuangdu);
    if (write_article_file(run, url, article.content, file, appended))
        return true;
    note_unwritten(unwritten, file);
    return false;
}

// False when the program closed during one of the article's queries: nothing is kept of it.
bool collect_article(AnalysisQueries& session, const Text& url, const Text& page,
                     CollectBranch branch, const RunOptions& options, RowResults& results,
                     FileList& unwritten, std::optional<AppendedArticle>& appended) {
    const ArticleResult article =
        article_of_page(session, page, options.min_words, true, options.check_originality);
    if (session.engine.interrupted())
        return false;
    if (article.content.empty())
        return true;
    RunContext& run = session.run;
    const bool written =
        store_article(run, url, article, options.check_originality, results, unwritten, appended);
    if (appended)
        ++run.articles_written;
    if (written && options.show_progress)
        run.events.report(collected(branch, article));
    return true;
}

// The row's update, its mark as analysed and the end of its append note in one write, after
// every request of the row. False when the write did not hold.
bool save_row(UrlStore& store, const Text& url, const std::function<void()>& update) {
    UrlStore::WriteScope write(store);
    update();
    store.journal().mark_analysed(url);
    store.articles().forget_article_append();
    return write.commit();
}

// A store that stopped writing ends the pass: every further query and page would be lost.
void end_on_store_failure(RunContext& run, UrlStore& store) {
    run.database_failed = true;
    run.events.report(run_event::DatabaseFailed{store.disk_full()});
}

enum class RowEnd { saved, cut_short, store_failed };

// The row's own page, for its status and its article; nothing when the program closed or the
// analysis stopped while it was on its way.
std::optional<RowPage> take_page(RunContext& run, PagePrefetch& pages, const Text& url) {
    return pages.take(url, [&run] { return !run.state.analysis_ending(); });
}

// A row whose queries or page the closing program or the analysis stop cut short is left as it
// was, not analysed.
RowEnd analyse_row(AnalysisQueries& session, UrlStore& store, PagePrefetch& pages, const Text& url,
                   FileList& unwritten) {
    RunContext& run = session.run;
    const RunOptions options = run.state.options.current();
    if (!options.check_index) {
        std::optional<int> status;
        if (options.check_status)
            status = request_status(url);
        const bool saved = save_row(store, url, [&] {
            if (status)
                store.results().set_status(url, *status);
        });
        return saved ? RowEnd::saved : RowEnd::store_failed;
    }
    if (options.show_progress)
        run.events.report(run_event::AnalysingUrl{url});
    const IndexResult index = check_index(session, url);
    if (session.engine.interrupted())
        return RowEnd::cut_short;
    RowResults results;
    results.shoulu = index.shoulu;
    if (index.shoulu == "是"_gbk)
        results.kuaizhao = index.kuaizhao;
    const std::optional<CollectBranch> branch = collect_branch(options, index.shoulu);
    std::optional<RowPage> page;
    if (options.check_status || branch) {
        page = take_page(run, pages, url);
        if (!page)
            return RowEnd::cut_short;
    }
    if (options.check_status)
        results.zhuangtai = page->status;
    std::optional<AppendedArticle> appended;
    if (branch &&
        !collect_article(session, url, page->text, *branch, options, results, unwritten, appended))
        return RowEnd::cut_short;
    const bool saved = save_row(store, url, [&] {
        store.results().set_results(url, results);
        if (appended)
            store.articles().note_article_written(appended->file_name, url, appended->digest);
    });
    if (saved)
        return RowEnd::saved;
    if (appended)
        cut_off(*appended);
    return RowEnd::store_failed;
}

// The log's progress line comes every this many rows.
constexpr long long progress_line_rows = 10;

class ProgressClock {
public:
    long long elapsed_ms() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_ = Clock::now();
};

// The least time the rows left take under the query budget, at the queries a row took so far.
long long budget_floor(const AnalysisQueries& session, long long rows_left, long long analysed) {
    const std::optional<QueryBudget>& budget = session.engine.queries().budget();
    if (!budget || analysed == 0)
        return 0;
    const long long sent = session.engine.counts().sent;
    return budget_floor_ms(*budget, sent * rows_left / analysed);
}

// The time left from the mean time of the rows this pass analysed (a continued pass skips some),
// their waits for the budget included, and at least what the budget lets the rows left take.
run_event::AnalysisProgress progress_of(const AnalysisQueries& session, const ProgressClock& clock,
                                        long long done, long long total, long long analysed) {
    const long long elapsed = clock.elapsed_ms();
    const long long rows_left = std::max(total - done, 0LL);
    const double mean_row_ms = analysed > 0 ? static_cast<double>(elapsed) / analysed : 0.0;
    const auto remaining = std::max(static_cast<long long>(mean_row_ms * rows_left),
                                    budget_floor(session, rows_left, analysed));
    const QueryCounts& counts = session.engine.counts();
    return {done, total, counts.sent, counts.verification_pauses, elapsed, remaining};
}

run_event::QueryPace pace_of(const AnalysisQueries& session, long long elapsed_ms,
                             bool progress_shown) {
    const QueryCounts& counts = session.engine.counts();
    return {.queries = counts.sent,
            .episodes = counts.verification_pauses,
            .elapsed_ms = elapsed_ms,
            .pace = session.engine.queries().pace(),
            .progress_shown = progress_shown};
}

// Where the pass stands: rows counted done in the order of the table (those an interrupted pass
// analysed included), the rows this pass analysed and since when.
struct PassProgress {
    long long done = 0;
    long long analysed = 0;
    long long total = 0;
    ProgressClock clock{};
};

void report_row_done(AnalysisQueries& session, PassProgress& progress) {
    RunContext& run = session.run;
    ++progress.done;
    ++progress.analysed;
    run.events.report(run_event::RowAnalysed{progress.done, progress.total,
                                             percent_text(progress.done, progress.total)});
    if (progress.analysed % progress_line_rows == 0 && run.state.options.current().show_progress) {
        run.events.report(
            progress_of(session, progress.clock, progress.done, progress.total, progress.analysed));
        run.events.report(pace_of(session, progress.clock.elapsed_ms(), true));
    }
}

bool asks_status_only(const RunOptions& options) {
    return options.check_status && !options.check_index;
}

// Whether every row of these options needs its page; a not-indexed row collected for its
// article alone asks for it once the engine answered.
bool every_row_needs_its_page(const RunOptions& options) {
    return options.check_index && (options.check_status || options.collect_all);
}

// The pages asked ahead: the row in hand's and those of at most `connections` rows after it, so
// that the site answers while the engine's queries and waits run, and no more are held.
class RowsAhead {
public:
    RowsAhead(const TextList& urls, const std::unordered_set<Text>& done_before, int connections)
        : urls_(urls), done_before_(done_before),
          connections_(static_cast<std::size_t>(std::max(connections, 1))) {}

    void ask_from(std::size_t row, const RunOptions& options, PagePrefetch& pages) {
        next_ = std::max(next_, row);
        if (!every_row_needs_its_page(options))
            return;
        for (; next_ < urls_.size() && next_ <= row + connections_; ++next_)
            if (!done_before_.contains(urls_[next_]))
                pages.want(urls_[next_]);
    }

private:
    const TextList& urls_;
    const std::unordered_set<Text>& done_before_;
    const std::size_t connections_;
    std::size_t next_ = 0; // the first row not asked for yet
};

// While only the status box is checked, the status requests go on one fetcher, as many at a time
// as the crawl has connections (one: row after row); each row is saved as its answer comes. Ends
// when the rows do, the analysis ends, the store fails (false) or another box is checked: `next`
// is then the first row not asked, for the pass to go on row by row.
bool ask_statuses(AnalysisQueries& session, UrlStore& store, const TextList& urls,
                  const std::unordered_set<Text>& done_before, std::size_t& next,
                  PassProgress& progress) {
    RunContext& run = session.run;
    const auto connections = static_cast<std::size_t>(run.settings.crawl.connections);
    ConcurrentFetcher fetcher(run.settings.crawl.connections, status_request, CookieMode::none);
    for (;;) {
        while (next < urls.size() && fetcher.in_flight() + fetcher.queued() < connections &&
               !run.state.analysis_ending() && asks_status_only(run.state.options.current())) {
            if (done_before.contains(urls[next]))
                ++progress.done;
            else
                fetcher.add(urls[next], next);
            ++next;
        }
        if (fetcher.idle())
            return true;
        const std::optional<FetchedPage> answer = fetcher.next(200, [] { return true; });
        if (!answer)
            continue;
        const Text& url = urls[answer->tag];
        const int status = answer->answered ? static_cast<int>(answer->status) : 0;
        if (!save_row(store, url, [&] { store.results().set_status(url, status); })) {
            end_on_store_failure(run, store);
            return false;
        }
        report_row_done(session, progress);
    }
}

// Rows marked analysed (by the interrupted pass that this one continues) are skipped.
void analyse_rows(AnalysisQueries& session, UrlStore& store, FileList& unwritten) {
    RunContext& run = session.run;
    const long long counted = store.results().count_rows();
    // The URLs are read first, so that no record set stays open over the network work.
    const std::optional<TextList> urls = store.results().row_urls();
    if (!urls) {
        end_on_store_failure(run, store);
        return;
    }
    const std::unordered_set<Text> done_before = store.journal().analysed_urls();
    PassProgress progress{.total = counted > 0 ? counted : static_cast<long long>(urls->size())};
    PagePrefetch pages(run.settings.crawl.connections);
    RowsAhead ahead(*urls, done_before, run.settings.crawl.connections);
    std::size_t next = 0;
    while (next < urls->size()) {
        if (asks_status_only(run.state.options.current()) && !run.state.analysis_ending() &&
            !ask_statuses(session, store, *urls, done_before, next, progress))
            return;
        if (next == urls->size())
            return;
        const Text& url = (*urls)[next++];
        if (done_before.contains(url)) {
            ++progress.done;
            continue;
        }
        // Closing the program or stopping the analysis ends the pass after the row in hand; the
        // stop press of the crawl does not.
        if (run.state.analysis_ending())
            return;
        ahead.ask_from(next - 1, run.state.options.current(), pages);
        const RowEnd end = analyse_row(session, store, pages, url, unwritten);
        pages.forget(url);
        if (end == RowEnd::store_failed) {
            end_on_store_failure(run, store);
            return;
        }
        report_row_done(session, progress);
    }
}

// The run's record keeps its queries and episodes for the history.
void record_engine_counts(AnalysisQueries& session, UrlStore& store) {
    const QueryCounts& counts = session.engine.counts();
    if (counts.sent > 0)
        store.journal().record_engine_counts(counts.sent, counts.verification_pauses,
                                             counts.before_first_episode,
                                             session.engine.queries().pace());
}

} // namespace

void analysis_pass(RunContext& run, UrlStore& store) {
    BusyCleared busy{run.state};
    FileList unwritten;
    if (run.resumed)
        undo_unsaved_append(store);
    const ProgressClock clock;
    AnalysisQueries session(run);
    analyse_rows(session, store, unwritten);
    if (!run.database_failed)
        record_engine_counts(session, store);
    const RunOptions options = run.state.options.current();
    if (options.check_index) {
        const QueryCounts& counts = session.engine.counts();
        run.events.report(run_event::QueryTotals{.sent = counts.sent,
                                                 .saved = counts.saved,
                                                 .progress_shown = options.show_progress,
                                                 .answered = counts.answered,
                                                 .failed = counts.failed});
        run.events.report(pace_of(session, clock.elapsed_ms(), options.show_progress));
    }
    // A failed store holds no result to list.
    if (!run.database_failed)
        run.events.report(read_result_list(store));
    if (!unwritten.empty())
        run.events.report(run_event::UnwrittenArticles{std::move(unwritten)});
}

} // namespace sitecrawler
