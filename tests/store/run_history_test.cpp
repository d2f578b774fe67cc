// The history of finished runs, kept in history.mdb beside data.mdb.
#include "crawler/store/run_history.h"

#include "common/text/charset.h"
#include "crawler/store/url_store.h"

#include <sqlite3.h>

#include <fstream>

#include "tests/store/store_fixture.h"

using namespace sitecrawler;

namespace {
// The row's results as the analysis writes them, with a text and highlights besides.
RowResults results_of(const HistoryRow& row) {
    RowResults results;
    results.shoulu = row.shoulu;
    results.kuaizhao = row.kuaizhao;
    results.zhuangtai = row.zhuangtai;
    results.title = row.title;
    results.content = "正文"_gbk;
    results.yuanchuangdu = row.yuanchuangdu;
    results.zishu = row.zishu;
    results.piaohong = 3;
    return results;
}
} // namespace

class RunHistoryStore : public StoreTest {
protected:
    std::filesystem::path history_file() const { return db_.parent_path() / "history.mdb"; }
    void history_execute(const std::string& sql) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(history_file().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // A run of `input` with rows of (url, shoulu, kuaizhao, status), recorded and then finished.
    void finish_run(UrlStore& store, const Text& input, const std::vector<HistoryRow>& rows) {
        ASSERT_TRUE(store.queue().clear());
        ASSERT_TRUE(store.journal().record_run({.input = input,
                                                .site_host = input,
                                                .options = {.check_index = true, .min_words = 5},
                                                .phase = RecordedPhase::analysing,
                                                .started = "2026-12-31 08:00:00"}));
        for (const HistoryRow& row : rows) {
            store.queue().add_if_new(row.url, 1);
            ASSERT_TRUE(store.results().set_results(row.url, results_of(row)));
            if (!row.source.empty()) {
                ASSERT_TRUE(store.sources().note(row.url, {row.source, 1}));
            }
            if (row.has_facts()) {
                record_facts(store, row);
            }
        }
        ASSERT_TRUE(store.history().finish_recorded_run());
    }

    // The row's page facts as the crawl records them, with its diagnosis as the crawl's end
    // writes it.
    void record_facts(UrlStore& store, const HistoryRow& row) {
        PageFacts facts;
        facts.final_url = row.final_url;
        facts.canonical = row.canonical;
        facts.noindex_header = *row.noindex;
        facts.description = row.description;
        facts.inlinks = *row.inlinks;
        ASSERT_TRUE(store.facts().record(row.url, facts));
        raw_execute("UPDATE page_facts SET diagnosis = '" + gbk_to_utf8(row.diagnosis) +
                    "' WHERE url_id = (SELECT min(id) FROM url WHERE url = '" +
                    gbk_to_utf8(row.url) + "')");
    }
};

// The history file is made at the first open, and a finished run's rows are kept in it with its
// input, site and time, each with its title and the page that linked it; data.mdb gains no
// history table and url stays as it was.
TEST_F(RunHistoryStore, AFinishedRunIsKeptWithItsRowsOnceAndUrlStaysTheCurrentRun) {
    UrlStore store(db_);
    const std::vector<HistoryRow> first = {
        {.url = "http://中文.test/"_gbk,
         .shoulu = "是"_gbk,
         .kuaizhao = "2026-12-1",
         .zhuangtai = 200,
         .yuanchuangdu = 0.5,
         .zishu = 320,
         .title = "标题"_gbk},
        {.url = "http://中文.test/b"_gbk,
         .shoulu = "否"_gbk,
         .zhuangtai = 404,
         .source = "http://中文.test/"_gbk},
    };
    finish_run(store, "中文.test"_gbk, first);
    EXPECT_TRUE(store.history().finish_recorded_run()); // already finished: not copied again
    const std::vector<HistoryRow> second = {
        {.url = "http://b.test/"_gbk, .shoulu = "查询失败"_gbk, .title = "标题"_gbk}};
    finish_run(store, "b.test", second);

    const std::vector<HistoryRun> runs = UrlStore(db_).history().runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].input, "中文.test"_gbk);
    EXPECT_EQ(runs[0].site_host, "中文.test"_gbk);
    EXPECT_EQ(runs[0].options, (RunOptions{.check_index = true, .min_words = 5}));
    EXPECT_EQ(runs[0].started, "2026-12-31 08:00:00");
    EXPECT_FALSE(runs[0].finished.empty());
    EXPECT_LT(runs[0].id, runs[1].id);
    EXPECT_EQ(store.history().rows(runs[0].id), first);
    EXPECT_EQ(store.history().rows(runs[1].id), second);
    EXPECT_EQ(store.journal().recorded_run()->phase, RecordedPhase::listed);
    EXPECT_EQ(raw_rows("select url, title, piaohong from url"),
              std::vector<std::string>{"http://b.test/|标题|3"});
    EXPECT_EQ(runs_of_site(runs, "b.test"), std::vector<HistoryRun>{runs[1]});
    EXPECT_TRUE(raw_rows("select name from sqlite_master where name like 'history%'").empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(history_file()));
}

// The copy and the mark are one write: when the copy cannot be made the run stays unfinished.
TEST_F(RunHistoryStore, ARunWhoseRowsCannotBeKeptStaysUnfinished) {
    UrlStore store(db_);
    ASSERT_TRUE(store.journal().record_run({.input = "a.test", .phase = RecordedPhase::analysing}));
    store.queue().add_if_new("http://a.test/", 1);
    store.history().runs(); // the history file is attached
    history_execute("drop table history_row; create table history_row (run integer)");
    EXPECT_FALSE(store.history().finish_recorded_run());
    EXPECT_EQ(UrlStore(db_).journal().recorded_run()->phase, RecordedPhase::analysing);
    EXPECT_TRUE(UrlStore(db_).history().runs().empty());
}

// A copy committed to the history before a crash cut the mark short is not made twice when the
// continued run finishes.
TEST_F(RunHistoryStore, ARunCopiedBeforeItsMarkIsNotCopiedTwice) {
    UrlStore store(db_);
    finish_run(store, "a.test", {{.url = "http://a.test/"}});
    raw_execute("update run_record set phase = 'analysing'");
    ASSERT_TRUE(store.history().finish_recorded_run());
    EXPECT_EQ(UrlStore(db_).history().runs().size(), 1u);
    EXPECT_EQ(UrlStore(db_).journal().recorded_run()->phase, RecordedPhase::listed);
}

// Where the history file cannot be made the run is still marked finished.
TEST_F(RunHistoryStore, WithoutAHistoryFileTheRunIsOnlyMarkedFinished) {
    std::filesystem::create_directory(history_file()); // a folder at the file's name
    UrlStore store(db_);
    finish_run(store, "a.test", {{.url = "http://a.test/"}});
    EXPECT_EQ(store.journal().recorded_run()->phase, RecordedPhase::listed);
    EXPECT_TRUE(store.history().runs().empty());
}

// A finish that keeps no copy tells why, whatever stands at the history's name; one that keeps
// it tells nothing.
TEST_F(RunHistoryStore, AFinishWithoutACopyTellsWhy) {
    {
        UrlStore store(db_);
        finish_run(store, "a.test", {{.url = "http://a.test/"}});
        EXPECT_FALSE(store.history().error());
        EXPECT_EQ(store.history().file(), history_file());
    }
    std::filesystem::remove(history_file());
    std::filesystem::create_directory(history_file());
    {
        UrlStore store(db_);
        finish_run(store, "a.test", {{.url = "http://a.test/"}});
        ASSERT_TRUE(store.history().error());
        EXPECT_NE(store.history().error()->find("unable to open"), std::string::npos)
            << *store.history().error();
    }
    std::filesystem::remove(history_file());
    std::ofstream(history_file(), std::ios::binary) << std::string(4096, 'x'); // no database
    UrlStore store(db_);
    finish_run(store, "a.test", {{.url = "http://a.test/"}});
    ASSERT_TRUE(store.history().error());
    EXPECT_NE(store.history().error()->find("not a database"), std::string::npos)
        << *store.history().error();
}

// Two runs of one input started in the same second are two runs of the history.
TEST_F(RunHistoryStore, TwoRunsOfOneInputInOneSecondAreBothKept) {
    UrlStore store(db_);
    finish_run(store, "a.test", {{.url = "http://a.test/"}});
    finish_run(store, "a.test", {{.url = "http://a.test/"}});
    EXPECT_EQ(store.history().runs().size(), 2u);
}

// A history made before runs kept their key, titles and sources gains the columns and keeps
// the next run with them.
TEST_F(RunHistoryStore, AHistoryOfTheFirstLayoutGainsTheNewColumns) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(history_file().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE history_run (id INTEGER PRIMARY KEY AUTOINCREMENT, input "
                           "TEXT NOT NULL, site_host TEXT NOT NULL, options TEXT NOT NULL, started "
                           "TEXT NOT NULL, finished TEXT NOT NULL); CREATE TABLE history_row (run "
                           "INTEGER NOT NULL, url TEXT NOT NULL, shoulu TEXT, kuaizhao TEXT, "
                           "zhuangtai INTEGER, yuanchuangdu REAL, zishu REAL)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    UrlStore store(db_);
    const std::vector<HistoryRow> rows = {{.url = "http://a.test/b",
                                           .title = "乙"_gbk,
                                           .source = "http://a.test/",
                                           .diagnosis = "可收录"_gbk,
                                           .noindex = false,
                                           .inlinks = 1}};
    finish_run(store, "a.test", rows);
    EXPECT_FALSE(store.history().error());
    const std::vector<HistoryRun> runs = store.history().runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(store.history().rows(runs[0].id), rows);
}

// The page facts of a row are kept with it; a page without facts keeps none (no inlink count).
// Only the last run kept is the one data.mdb holds.
TEST_F(RunHistoryStore, TheRowsKeepTheirPageFactsAndTheLastRunIsTheDataFiles) {
    UrlStore store(db_);
    const std::vector<HistoryRow> rows = {
        {.url = "http://a.test/",
         .diagnosis = "跳转（1次）到：http://a.test/new"_gbk,
         .final_url = "http://a.test/new",
         .canonical = "http://a.test/c",
         .noindex = true,
         .inlinks = 3,
         .description = "说明"_gbk},
        {.url = "http://a.test/unfetched", .shoulu = "否"_gbk},
    };
    finish_run(store, "a.test", rows);
    finish_run(store, "a.test", rows);
    const std::vector<HistoryRun> runs = store.history().runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(store.history().rows(runs[1].id), rows);
    EXPECT_FALSE(store.history().rows(runs[1].id)[1].has_facts());
    EXPECT_FALSE(store.history().is_in_data_file(runs[0].id));
    EXPECT_TRUE(store.history().is_in_data_file(runs[1].id));
    ASSERT_TRUE(store.journal().record_run({.input = "a.test", .phase = RecordedPhase::crawling}));
    EXPECT_FALSE(store.history().is_in_data_file(runs[1].id));
}

TEST(RunHistoryIndexState, AnEmptyStatusIsNotIndexedOnlyWhenTheIndexWasChecked) {
    struct Case {
        const char* shoulu;
        bool checked;
        IndexState state;
    } cases[] = {
        {"是", true, IndexState::indexed},
        {"否", true, IndexState::not_indexed},
        {"", true, IndexState::not_indexed},
        {"", false, IndexState::unchecked},
        {"查询失败", true, IndexState::query_failed},
        {"other", true, IndexState::unchecked},
    };
    for (const Case& c : cases)
        EXPECT_EQ(index_state({.shoulu = utf8_to_gbk(c.shoulu)}, {.check_index = c.checked}),
                  c.state)
            << c.shoulu << c.checked;
}
