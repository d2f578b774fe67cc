// The result list read from table url, as a run's list phase and the window's start-up read it.
#include "crawler/analysis/result_table.h"

#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "crawler/store/url_store.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

using namespace sitecrawler;

namespace {

// The store is constructed before SetUp creates the database file, so constructing a UrlStore must
// not need the file.
class ResultTableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(create_database(folder / "data.mdb")); }

    run_event::ResultList read() { return read_result_list(store); }

    // Has to stay above store, whose initializer uses the folder's path. It is also destroyed
    // after the store for the same reason.
    TempFolder folder;
    UrlStore store{folder / "data.mdb"};
};

// Three rows cover the states a row can be in: queued only, with a full article, and checked but
// without an article. Rows are expected in the order they were queued, numbered from 1.
TEST_F(ResultTableTest, RowsCarryTheTablesArticleColumnsAndTheirSourceForTheFiles) {
    store.queue().add_if_new("http://a.cn/", 1);
    store.queue().add_if_new("http://a.cn/新闻/1.html"_gbk, 1);
    store.queue().add_if_new("http://a.cn/2.html", 1);
    // The noted page is what appears in the source column of the file cells. The other two rows
    // have none noted, so theirs stays empty.
    ASSERT_TRUE(store.sources().note("http://a.cn/新闻/1.html"_gbk, {"http://a.cn/", 1}));
    RowResults article;
    article.shoulu = "是"_gbk;
    // Stored as the engine shows it, but the list gives it in the uniform form 2024-05-03.
    article.kuaizhao = "2024年5月3日"_gbk;
    article.zhuangtai = 200;
    article.title = "甲文章"_gbk;
    article.content = "正文"_gbk;
    article.yuanchuangdu = 0.6667;
    article.zishu = 523;
    article.piaohong = 4;
    ASSERT_TRUE(store.results().set_results("http://a.cn/新闻/1.html"_gbk, article));
    RowResults missing;
    missing.shoulu = "否"_gbk;
    missing.zhuangtai = 404;
    ASSERT_TRUE(store.results().set_results("http://a.cn/2.html", missing));

    const run_event::ResultList list = read();
    EXPECT_EQ(list.titles,
              (TextList{"序号"_gbk, "链接"_gbk, "收录状态"_gbk, "快照"_gbk, "状态码"_gbk}));
    EXPECT_EQ(list.widths, (std::vector<int>{50, 420, 65, 150, 60}));
    EXPECT_EQ(list.rows, (std::vector<TextList>{
                             {"1", "http://a.cn/", "", "", ""},
                             {"2", "http://a.cn/新闻/1.html"_gbk, "是"_gbk, "2024-05-03", "200"},
                             {"3", "http://a.cn/2.html", "否"_gbk, "", "404"}}));
    EXPECT_EQ(list.file_titles,
              (TextList{"标题"_gbk, "字数"_gbk, "原创度"_gbk, "飘红"_gbk, "来源页"_gbk, "诊断"_gbk,
                        "最终URL"_gbk, "响应毫秒"_gbk, "规范链接"_gbk, "入链数"_gbk, "描述"_gbk}));
    // No page facts were recorded: their columns are empty.
    const TextList no_facts(6);
    auto with_no_facts = [&](TextList cells) {
        cells.insert(cells.end(), no_facts.begin(), no_facts.end());
        return cells;
    };
    // One entry for each row of the list, in the same order, so that the two can be joined by
    // index. Values that were never set come out as empty cells, not as 0.
    EXPECT_EQ(
        list.file_cells,
        (std::vector<TextList>{with_no_facts({"", "", "", "", ""}),
                               with_no_facts({"甲文章"_gbk, "523", "0.6667", "4", "http://a.cn/"}),
                               with_no_facts({"", "", "", "", ""})}));
}

// The titles do not depend on the database, so a list without rows still has its columns.
TEST_F(ResultTableTest, ATableThatCannotBeReadGivesTheTitlesAlone) {
    UrlStore missing(folder / "missing.mdb");
    const run_event::ResultList list = read_result_list(missing);
    EXPECT_EQ(list.titles,
              (TextList{"序号"_gbk, "链接"_gbk, "收录状态"_gbk, "快照"_gbk, "状态码"_gbk}));
    EXPECT_TRUE(list.rows.empty());
    EXPECT_TRUE(list.file_cells.empty());
}

// Which databases the window's list shows at start-up.
TEST_F(ResultTableTest, OnlyAFinishedRunOrRowsWithResultsWithoutARecordCount) {
    struct Case {
        const char* name;
        std::optional<RecordedPhase> phase; // none: no run record
        bool results;                       // a row has results
        bool finished;
    };
    // A run record, where there is one, decides alone: the run cut short in its analysis has rows
    // with results and still does not count as finished. Without a record, a row with results is
    // enough.
    const Case cases[] = {
        {"the shipped database", std::nullopt, false, false},
        {"crawled rows, no record", std::nullopt, false, false},
        {"analysed rows, no record", std::nullopt, true, true},
        {"a finished run", RecordedPhase::listed, false, true},
        {"a run cut short in its crawl", RecordedPhase::crawling, false, false},
        {"a run cut short in its analysis", RecordedPhase::analysing, true, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own database, so that no row or record of an earlier case can decide
        // a later one.
        TempFolder own;
        ASSERT_TRUE(create_database(own / "data.mdb"));
        UrlStore db(own / "data.mdb");
        if (c.phase) {
            RunRecord record;
            record.phase = *c.phase;
            ASSERT_TRUE(db.journal().record_run(record));
        }
        // The case is picked by its exact name. If that text is changed in the table above, this
        // case gets a row too and no longer tests an empty table.
        if (std::string(c.name) != "the shipped database")
            db.queue().add_if_new("http://a.cn/", 1);
        // The results go to the row queued just above, so a case with results must also be one
        // that queues a row.
        if (c.results) {
            RowResults results;
            results.shoulu = "否"_gbk;
            ASSERT_TRUE(db.results().set_results("http://a.cn/", results));
        }
        EXPECT_EQ(holds_finished_run(db), c.finished) << c.name;
    }
}

// Asking about a run must leave the disk as it was: opening the store in a way that creates its
// file would leave a new database behind.
TEST(ResultTable, AMissingDatabaseHoldsNoFinishedRun) {
    TempFolder folder;
    UrlStore store(folder / "data.mdb");
    EXPECT_FALSE(holds_finished_run(store));
    EXPECT_FALSE(std::filesystem::exists(folder / "data.mdb"));
}

} // namespace
