#pragma once
// The store: data.mdb (and history.mdb beside it) over one connection, opened once per run, with
// a small class for each of its jobs. Every statement the program runs on the file lives in
// these classes. The file is never created here (a missing file counts as a database that cannot
// be opened), and every call behaves as an open of its own would (store_file.h). One thread at a
// time.
#include <filesystem>

#include "common/text/text.h"
#include "crawler/store/article_journal.h"
#include "crawler/store/engine_ledger.h"
#include "crawler/store/history_store.h"
#include "crawler/store/link_sources.h"
#include "crawler/store/link_table.h"
#include "crawler/store/page_facts_table.h"
#include "crawler/store/push_records.h"
#include "crawler/store/push_rows.h"
#include "crawler/store/run_journal.h"
#include "crawler/store/store_file.h"
#include "crawler/store/url_queue.h"
#include "crawler/store/url_results.h"

namespace sitecrawler {

// The text given in place of a value when the database cannot be opened.
Text db_open_failed_text(); // "数据库打开失败！"

class UrlStore {
public:
    // Nothing is opened before the first call.
    explicit UrlStore(std::filesystem::path db);
    UrlStore(const UrlStore&) = delete;
    UrlStore& operator=(const UrlStore&) = delete;

    const std::filesystem::path& path() const { return file_.path(); }
    // Whether a statement of this store failed, or the file failed to open, because the disk is
    // full; it stays set for the store's life (a run's).
    bool disk_full() const { return file_.disk_full(); }

    UrlQueue& queue() { return queue_; }             // the crawl's rows of table url
    UrlResults& results() { return results_; }       // the analysis's values and the result table
    RunJournal& journal() { return journal_; }       // the run record and the rows analysed
    ArticleJournal& articles() { return articles_; } // the article appends and files written
    HistoryStore& history() { return history_; }     // the finished runs (history.mdb)
    LinkSources& sources() { return sources_; }      // where each URL was first found
    LinkTable& links() { return links_; }            // every link between the run's URLs
    PageFactsTable& facts() { return facts_; }       // the crawl's facts of each page fetched
    EngineLedger& engine() { return engine_; }       // the engine's query times and pace
    PushRows& push_rows() { return push_rows_; }     // what a push chooses its URLs from
    PushRecords& pushes() { return pushes_; }        // the URLs pushed to engines (history.mdb)

    // Rebuilds the file and folds the write-ahead log into it.
    bool compact();

    // One write transaction around the calls made while it lives (say a page's links, the dedupe
    // and the marking of the page): they read the file once and commit together. Rolled back
    // unless committed; the calls inside behave as they do without it.
    class WriteScope : public FileWriteScope {
    public:
        explicit WriteScope(UrlStore& store) : FileWriteScope(store.file_) {}
    };

private:
    StoreFile file_;
    UrlQueue queue_{file_};
    UrlResults results_{file_};
    RunJournal journal_{file_};
    ArticleJournal articles_{file_};
    HistoryStore history_{file_};
    LinkSources sources_{file_};
    LinkTable links_{file_};
    PageFactsTable facts_{file_};
    EngineLedger engine_{file_};
    PushRows push_rows_{file_};
    PushRecords pushes_{file_};
};

} // namespace sitecrawler
