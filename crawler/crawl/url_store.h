#pragma once
// The URL store: table `url` of data.mdb, opened once per run. The file is never created here (a
// missing file counts as a database that cannot be opened), and every call behaves as an open of
// its own would: a file that was deleted, replaced, emptied or had its permissions changed since
// the last call is opened afresh, or fails, before the statement runs. One thread at a time.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>

#include "common/text/text.h"
#include "crawler/crawl/run_history.h"
#include "crawler/crawl/run_record.h"

namespace sitecrawler {

class StoreConnection;

// The text given in place of a value when the database cannot be opened.
Text db_open_failed_text(); // "数据库打开失败！"

// Where a URL was first found (table link_source): the page that first linked it, empty for the
// start page, and its depth (the start page 0, a link of a page of depth d: d + 1).
struct LinkSource {
    Text source;
    int depth = 0;
    bool operator==(const LinkSource&) const = default;
};

struct RowResults {
    Text shoulu;
    std::optional<Text> kuaizhao;
    std::optional<int> zhuangtai;
    std::optional<Text> title; // title and content are written together
    std::optional<Text> content;
    std::optional<double> yuanchuangdu; // these three are written together
    std::optional<double> zishu;
    std::optional<long long> piaohong;
};

class UrlStore {
public:
    // Nothing is opened before the first call.
    explicit UrlStore(std::filesystem::path db);
    ~UrlStore();
    UrlStore(const UrlStore&) = delete;
    UrlStore& operator=(const UrlStore&) = delete;

    const std::filesystem::path& path() const { return db_; }
    // Whether a statement of this store failed, or the file failed to open, because the disk is
    // full; it stays set for the store's life (a run's).
    bool disk_full() const;

    // The first column of the first row of `select` (GBK) as a number: reals cut towards zero,
    // anything else 0; -1 when the database cannot be opened.
    long long query_number(const Text& select);
    // Calls `row` for every record of `select` with its columns as text (NULL as empty text), until
    // it returns false; the rows are read first, so `row` may use the store. False when the
    // database cannot be opened or the select fails.
    bool query_rows(const Text& select, const std::function<bool(const TextList& columns)>& row);

    // For every row of table url, in the table's order, one cell per result column
    // (result_columns.h) from the column's source, NULL and a missing source as empty text and
    // the row number's cell left empty; the rows are read first, so `row` may use the store.
    // False when the database cannot be opened or table url cannot be read.
    bool read_result_rows(const std::function<void(TextList cells)>& row);
    // The URL of every row of table url, in the table's order (NULL as empty text); nothing
    // when the database cannot be opened or the read fails.
    std::optional<TextList> row_urls();

    // Empties table url and the link sources.
    bool clear();
    // Only a pending row counts as present: a URL whose rows are all done is inserted again, and
    // the next dedupe() removes the newer copy.
    void add_if_new(const Text& url, int state);
    long long count_pending(); // -1: cannot open
    // The first pending row in insertion order; empty text when there is none or the database
    // cannot be opened.
    Text next_pending();
    void mark_done(const Text& url); // every row of the url
    // Of each url (NULL included) only the row with the lowest id stays.
    void dedupe();
    // Rebuilds the file and folds the write-ahead log into it.
    bool compact();

    // The two updates of the analysis pass, values bound as parameters.
    bool set_status(const Text& url, int status);
    // Sets, in this order, shoulu, then each present value among kuaizhao, zhuangtai, title and
    // content, yuanchuangdu, zishu and piaohong.
    bool set_results(const Text& url, const RowResults& results);

    // The run record (run_record.h) and the rows the analysis has done, beside table url.
    // Replaces the record; no row counts as analysed any more and no append is noted.
    bool record_run(const RunRecord& record);
    // Nothing when none is kept (or the database cannot be opened).
    std::optional<RunRecord> recorded_run();
    bool record_phase(RecordedPhase phase);
    bool record_page_in_hand(const Text& url);
    // Every row of the url counts as analysed.
    bool mark_analysed(const Text& url);
    std::unordered_set<Text> analysed_urls();
    // The article file (GBK path) and its size before the row in hand appends to it; kept until
    // that row is saved, so that a continued run can cut off what an interrupted append left.
    bool note_article_append(const Text& file, long long size);
    std::optional<std::pair<Text, long long>> noted_article_append();
    bool forget_article_append();
    // The articles written to their files (the file's GBK path below the program folder, the
    // row's url, the text's digest), kept over every run so that a later run does not append an
    // article again to the file that holds it.
    bool note_article_written(const Text& file, const Text& url, const Text& digest);
    bool article_written(const Text& file, const Text& url, const Text& digest);

    // Marks the recorded run finished (RecordedPhase::listed) and, in the same write, copies the
    // rows of table url into the history (history.mdb beside the database) under the record's
    // input, site and start time; a run already finished is not copied again. Without a history
    // file the run is only marked. False when nothing was written.
    bool finish_recorded_run();
    // Why the last finish_recorded_run kept no copy in the history: the error of history.mdb
    // ("unable to open database file (Is a directory)"); nothing when it kept one or had none
    // to keep.
    const std::optional<std::string>& history_error() const { return history_error_; }
    std::filesystem::path history_file() const;
    // The finished runs, oldest first, and the rows kept of one (empty when the database cannot
    // be opened).
    std::vector<HistoryRun> history_runs();
    std::vector<HistoryRow> history_rows(long long run_id);
    // The rows of a kept run that were indexed ("是").
    long long history_indexed_rows(long long run_id);

    // Keeps the first source noted for a url; a later one is ignored.
    bool note_link_source(const Text& url, const LinkSource& found);
    // Nothing when none is kept (or the database cannot be opened).
    std::optional<LinkSource> link_source(const Text& url);

    // One write transaction around the calls made while it lives (say a page's links, the dedupe
    // and the marking of the page): they read the file once and commit together. Rolled back
    // unless committed; the calls inside behave as they do without it.
    class WriteScope {
    public:
        explicit WriteScope(UrlStore& store);
        ~WriteScope();
        WriteScope(const WriteScope&) = delete;
        WriteScope& operator=(const WriteScope&) = delete;
        // True when the transaction committed.
        bool commit();

    private:
        StoreConnection* open_on_ = nullptr;
        UrlStore& store_;
    };

private:
    // The connection to the file now at the path; null when it cannot be opened.
    StoreConnection* connection();

    std::filesystem::path db_;
    std::unique_ptr<StoreConnection> connection_;
    std::optional<std::string> history_error_;
    bool disk_full_ = false; // seen by a connection that has gone
};

} // namespace sitecrawler
