/*
 * Runs the analysis pass as a whole against the fake article site and the fake engine, then
 * compares the table, the article folder, the requests made and the events reported. A test adds
 * its rows and answers, sets the options, and calls run_pass; the row order is the order of
 * adding. Hooks in events.on_event act in the middle of a pass, to close it or to change a box.
 * Article lengths are given in GBK bytes, two to a Chinese character, so 120 bytes are 60
 * characters.
 */
#include "crawler/analysis/analysis_pass.h"

#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "common/platform/file_names.h"
#include "common/text/time_text.h"
#include "crawler/analysis/article_file.h"
#include "crawler/store/url_store.h"
#include "tests/analysis/analysis_fixture.h"
#include "tests/support/database_query.h"
#include "tests/support/files.h"
#include "tests/support/test_database.h"

using namespace sitecrawler;

using namespace engine_pages;

namespace {
// The text add_article puts in a page of this size, in GBK, so that expected contents follow from
// the byte count alone.
Text prose(std::size_t gbk_bytes) {
    return gbk(article_pages::chinese_prose(gbk_bytes));
}

// An SQL string literal: an apostrophe is doubled, so it's becomes 'it''s' and does not end the
// literal early.
Text quoted(const Text& value) {
    Text quoted = "'";
    for (char c : value)
        quoted += c == '\'' ? Text("''") : Text(1, c);
    return quoted + "'";
}

// One row of the url table as text. The members stand in the order of the select in stored(),
// which fills them by position, so both must change together.
struct StoredRow {
    Text shoulu, kuaizhao, zhuangtai, title, content, yuanchuangdu, zishu, piaohong;
};
} // namespace

class AnalysisPassTest : public AnalysisTest {
protected:
    void SetUp() override {
        AnalysisTest::SetUp();
        // The base has just made this folder the program folder, and the run's store looks for
        // data.mdb there.
        db = folder.path() / "data.mdb";
        std::filesystem::copy_file(empty_database_file(), db);
        // What the engine says unless a test sets another answer: no results for an address, which
        // the pass stores as "否", and for a piece of an article 20 bytes of Chinese, too little to
        // count as a hit.
        engine.answer_index_default(results_page({}));
        engine.answer_piece_default(sentence_page({chinese_bytes(20)}));
        // The pass is entered with the flag up, so that a test can see it taken down.
        state.crawl_busy = 1;
    }

    // A row of the table for an article page of `bytes` bytes, answered by the engine as
    // indexed ("是"), not indexed ("否") or only other hosts ("").
    Text add_row(const std::string& path, const std::string& title, std::size_t bytes,
                 const std::string& shoulu) {
        const Text url = add_article(path, title, bytes);
        // "否" needs no branch, since the default answer already is an empty results page.
        if (shoulu == "是")
            engine.answer_index(
                url, results_page({ordinary_block("127.0.0.1" + path, gbk("2024年5月3日"))}));
        else if (shoulu.empty())
            engine.answer_index(url, results_page({ordinary_block("www.other.com/", "2024-1-1")}));
        store().queue().add_if_new(url, 1);
        return url;
    }

    // The row as the database holds it, by a query of its own. An address without a row gives
    // empty members, the same as a row not analysed yet, so a test also needs a check that tells
    // the two apart.
    StoredRow stored(const Text& url) {
        StoredRow row;
        DatabaseQuery(db).rows(
            "select shoulu, kuaizhao, zhuangtai, title, content, yuanchuangdu, zishu, "
            "piaohong from url where url = " +
                quoted(url),
            [&row](const TextList& c) {
                row = {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]};
                return false;
            });
        return row;
    }

    void run_pass() { analysis_pass(run, store()); }
    // The run's store on db (program_dir/data.mdb).
    UrlStore& store() { return run.store(); }

    std::vector<std::filesystem::path> article_files() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(run.site_article_dir))
            files.push_back(entry.path().filename());
        // A directory is listed in no fixed order, and the tests compare whole vectors.
        std::sort(files.begin(), files.end());
        return files;
    }

    Text progress_log() { return events.log; }
    void expect_unwritten_articles_reported();

    std::filesystem::path db;
};

// Also with several connections, which the status requests then use at once.
TEST_F(AnalysisPassTest, OnlyStatusWritesTheStatusAndNothingElse) {
    for (int connections : {1, 3}) {
        SCOPED_TRACE(connections);
        // The addresses are the same in both rounds, and add_if_new would leave the analysed rows
        // of the first round in place.
        store().queue().clear();
        const Text page = add_row("/a.html", "标题", 120, "是");
        // No page is added at this address, so the site answers 404.
        const Text missing = site.url("/missing.html");
        store().queue().add_if_new(missing, 1);
        for (int i = 0; i < 5; ++i)
            add_row("/more" + std::to_string(i) + ".html", "更多", 120, "是");
        // Collecting and originality are checked as well, to show that they do nothing without
        // check_index.
        set_options({.check_status = true, .collect_all = true, .check_originality = true});
        run.settings.crawl.connections = connections;
        state.crawl_busy = 1;
        run_pass();
        // The page, the missing one and the five more.
        EXPECT_EQ(store().journal().analysed_urls().size(), 7u);
        EXPECT_EQ(events.rows_analysed.back().percent, "100%");
        EXPECT_EQ(stored(page).zhuangtai, "200");
        EXPECT_EQ(stored(missing).zhuangtai, "404");
        EXPECT_EQ(stored(page).shoulu, "");
        EXPECT_EQ(stored(page).title, "");
        EXPECT_TRUE(engine.index_queries().empty());
        EXPECT_TRUE(article_files().empty());
    }
}

// With neither the index nor the status box checked, the pass asks neither the site nor the
// engine, and logs nothing although show_progress is on.
TEST_F(AnalysisPassTest, WithoutTheIndexBoxNoArticleIsFetched) {
    add_row("/a.html", "标题", 120, "否");
    set_options({.collect_unindexed = true, .collect_all = true, .show_progress = true});
    run_pass();
    EXPECT_EQ(site.server().request_count(), 0u);
    EXPECT_TRUE(engine.index_queries().empty());
    EXPECT_TRUE(article_files().empty());
    EXPECT_EQ(progress_log(), "");
}

// The three outcomes of an index check: "是" with a snapshot date, "否", and results of other hosts
// alone, which leave shoulu empty. An empty answer is not a "否", so the third row is not
// collected.
TEST_F(AnalysisPassTest, NotIndexedCollectsOnlyRowsAnsweredNo) {
    const Text indexed = add_row("/yes.html", "已收录", 120, "是");
    const Text not_indexed = add_row("/no.html", "未收录", 120, "否");
    const Text unknown = add_row("/other.html", "不明", 120, "");
    set_options({.check_index = true,
                 .check_status = true,
                 .collect_unindexed = true,
                 .show_progress = true});
    run_pass();

    EXPECT_EQ(stored(indexed).shoulu, "是"_gbk);
    EXPECT_EQ(stored(indexed).kuaizhao, gbk("2024年5月3日"));
    EXPECT_EQ(stored(indexed).zhuangtai, "200");
    // Its page was fetched for the status, yet the article columns stay empty because the row was
    // not collected.
    EXPECT_EQ(stored(indexed).title, "");
    EXPECT_EQ(stored(not_indexed).shoulu, "否"_gbk);
    EXPECT_EQ(stored(not_indexed).kuaizhao, "");
    EXPECT_EQ(stored(not_indexed).title, gbk("未收录"));
    EXPECT_EQ(stored(not_indexed).content, prose(120));
    EXPECT_EQ(stored(not_indexed).yuanchuangdu, ""); // no originality asked
    EXPECT_EQ(stored(unknown).shoulu, "");
    EXPECT_EQ(stored(unknown).title, "");

    EXPECT_EQ(article_files(), std::vector<std::filesystem::path>{"未收录.txt"});
    // In the file a line end follows the article; the content column holds the article without it.
    EXPECT_EQ(read_whole_file(run.site_article_dir / "未收录.txt"), prose(120) + "\r\n");
    // The "collected" line comes after its own row's "analysing" line and before the next row's.
    EXPECT_EQ(progress_log(), "analysing " + indexed + "\n" + "analysing " + not_indexed + "\n" +
                                  "collected not-indexed "_gbk + gbk("未收录") + "\n" +
                                  "analysing " + unknown + "\n");
}

// Both collecting boxes are checked: the indexed row is collected too, and the log has no
// "not-indexed" line even for the row answered "否".
TEST_F(AnalysisPassTest, CollectAllWinsOverNotIndexedAndWritesTheOriginality) {
    const Text indexed = add_row("/yes.html", "已收录", 160, "是");
    // 102 bytes are 51 characters, the zishu expected below.
    const Text not_indexed = add_row("/no.html", "未收录", 101 + 1, "否");
    set_options({.check_index = true,
                 .collect_unindexed = true,
                 .collect_all = true,
                 .check_originality = true,
                 .show_progress = true});
    // The second piece, bytes 76 to 151, gets 40 bytes of Chinese, enough for a hit; the other
    // pieces keep the default answer. The one hit is what piaohong counts.
    engine.answer_piece(prose(160).substr(76, 76), sentence_page({chinese_bytes(40)}));
    run_pass();

    const StoredRow row = stored(indexed);
    EXPECT_EQ(row.title, gbk("已收录"));
    EXPECT_EQ(row.yuanchuangdu, "0.3333"); // 160 bytes: pieces of 76, 76, 8; the second a hit
    EXPECT_EQ(row.zishu, "80");
    EXPECT_EQ(row.piaohong, "1");
    EXPECT_EQ(row.zhuangtai, ""); // status box not checked
    EXPECT_EQ(stored(not_indexed).yuanchuangdu, "1");
    EXPECT_EQ(stored(not_indexed).zishu, "51");

    // With originality checked, the figure stands before the title in the file name.
    EXPECT_EQ(article_files(),
              (std::vector<std::filesystem::path>{"原创度0.3333已收录.txt", "原创度1未收录.txt"}));
    const Text log = progress_log();
    EXPECT_NE(log.find("collected " + gbk("已收录") + " originality=0.3333\n"), Text::npos);
    EXPECT_NE(log.find("collected " + gbk("未收录") + " originality=1\n"), Text::npos);
    EXPECT_EQ(log.find("not-indexed"), Text::npos);
}

// Without collect_all the line keeps its "not-indexed" wording, and the originality follows the
// title.
TEST_F(AnalysisPassTest, NotIndexedProgressLineWithOriginality) {
    add_row("/no.html", "未收录", 120, "否");
    set_options({.check_index = true,
                 .collect_unindexed = true,
                 .check_originality = true,
                 .show_progress = true});
    run_pass();
    EXPECT_NE(progress_log().find("collected not-indexed " + gbk("未收录") + " originality=1\n"),
              Text::npos);
}

// The limit counts characters, not bytes, and includes the limit itself: 598 bytes are 299
// characters and refused, 600 bytes are 300 and accepted.
TEST_F(AnalysisPassTest, TheMinimumWordCountRefusesShortArticles) {
    const Text short_one = add_row("/short.html", "短文", 598, "否");
    const Text long_one = add_row("/long.html", "长文", 600, "否");
    set_options({.check_index = true, .collect_all = true, .min_words = 300});
    run_pass();
    EXPECT_EQ(stored(short_one).title, "");
    EXPECT_EQ(stored(long_one).title, gbk("长文"));
    EXPECT_EQ(article_files(), std::vector<std::filesystem::path>{"长文.txt"});
}

TEST_F(AnalysisPassTest, ARepeatedTitleAppendsToOneFile) {
    add_row("/one.html", "同名", 120, "否");
    site.add("/two.html",
             ArticlePage{"同名", {"同名"}, "<p>" + article_pages::chinese_prose(100) + "</p>"});
    store().queue().add_if_new(site.url("/two.html"), 1);
    set_options({.check_index = true, .collect_all = true});
    run_pass();
    EXPECT_EQ(article_files(), std::vector<std::filesystem::path>{"同名.txt"});
    // The two lengths differ, so the comparison also shows that the articles stand in the order of
    // the rows.
    EXPECT_EQ(read_whole_file(run.site_article_dir / "同名.txt"),
              prose(120) + "\r\n" + prose(100) + "\r\n");
}

TEST_F(AnalysisPassTest, TitlesThatMakeNoFileNameAsTheyAreStillGiveAFile) {
    // 150 characters of three UTF-8 bytes each are 450 bytes, more than the 255 that Linux file
    // systems commonly allow in a name, so the title has to be cut.
    std::string long_title;
    for (int i = 0; i < 150; ++i)
        long_title += "长";
    add_row("/long.html", long_title, 120, "否");
    site.add("/tab.html", ArticlePage{"新闻\t标题", {}, article_pages::chinese_prose(100)});
    store().queue().add_if_new(site.url("/tab.html"), 1);
    set_options({.check_index = true, .collect_all = true});
    run_pass();
    const auto files = article_files();
    // Both elements are read below, so a wrong count must end the test here.
    ASSERT_EQ(files.size(), 2u);
    // First in the sorted list, because 新 begins with a lower UTF-8 byte than 长. The tab is
    // dropped from the file name but kept in the title column, as the last check shows.
    EXPECT_EQ(files[0], "新闻标题.txt");
    EXPECT_LE(files[1].string().size(), max_file_name_bytes);
    EXPECT_TRUE(files[1].string().starts_with("长长长"));
    EXPECT_EQ(stored(site.url("/tab.html")).title, gbk("新闻\t标题"));
}

// Titles without a Chinese character share one file, where their articles follow each other. The
// title column stays empty, while the content is stored as for other rows.
TEST_F(AnalysisPassTest, TitlesWithoutChineseGoToTheUntitledFile) {
    const Text english = add_row("/en.html", "English News", 120, "否");
    add_row("/number.html", "2024", 100, "否");
    set_options({.check_index = true, .collect_all = true});
    run_pass();
    EXPECT_EQ(article_files(), std::vector<std::filesystem::path>{"无标题.txt"});
    EXPECT_EQ(read_whole_file(run.site_article_dir / "无标题.txt"),
              prose(120) + "\r\n" + prose(100) + "\r\n");
    EXPECT_EQ(stored(english).title, "");
    EXPECT_EQ(stored(english).content, prose(120));
}

// Three articles, two of one title, into a folder that takes no file: each file is reported once
// after the list is filled, no "已采集" line is logged, and the rows keep their article columns.
void AnalysisPassTest::expect_unwritten_articles_reported() {
    const Text first = add_row("/a.html", "甲", 120, "否");
    add_row("/b.html", "乙", 120, "否");
    add_row("/c.html", "甲", 100, "否");
    set_options({.check_index = true, .collect_all = true, .show_progress = true});
    run_pass();
    EXPECT_EQ(events.unwritten_reports, 1);
    EXPECT_EQ(events.list_fills_at_report, 1);
    // In the order the files first failed: sorted by name, 乙.txt would come first. The second
    // article titled 甲 adds no entry.
    EXPECT_EQ(events.unwritten,
              (std::vector<std::filesystem::path>{run.site_article_dir / "甲.txt",
                                                  run.site_article_dir / "乙.txt"}));
    // The log is GBK; it is converted so that a failed check prints readable text.
    EXPECT_EQ(progress_log().find("collected"), Text::npos) << gbk_to_utf8(progress_log());
    EXPECT_EQ(stored(first).title, gbk("甲"));
    EXPECT_EQ(stored(first).content, prose(120));
    EXPECT_EQ(stored(first).shoulu, "否"_gbk);
}

TEST_F(AnalysisPassTest, AFileInPlaceOfTheArticleFolderIsReported) {
    // remove takes away an empty folder, which this one still is before the pass. The file then
    // made under its name leaves no folder to write articles into.
    std::filesystem::remove(run.site_article_dir);
    std::ofstream(run.site_article_dir) << "a file, not a folder";
    expect_unwritten_articles_reported();
}

TEST_F(AnalysisPassTest, AnArticleFolderWithoutWritePermissionIsReported) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes whatever the permission bits say";
    using std::filesystem::perms;
    // The folder can still be listed and entered, but no file can be made in it.
    std::filesystem::permissions(run.site_article_dir, perms::owner_read | perms::owner_exec);
    expect_unwritten_articles_reported();
    std::filesystem::permissions(run.site_article_dir, perms::owner_all);
}

// The counterpart of the two tests before: when the writes succeed there is no report at all.
TEST_F(AnalysisPassTest, WrittenArticlesAreNotReported) {
    add_row("/a.html", "甲", 120, "否");
    set_options({.check_index = true, .collect_all = true});
    run_pass();
    EXPECT_EQ(article_files(), std::vector<std::filesystem::path>{"甲.txt"});
    EXPECT_EQ(events.unwritten_reports, 0);
}

TEST_F(AnalysisPassTest, ProgressEndsAtAHundredPercentAndTheListIsFilled) {
    add_row("/a.html", "一", 120, "是");
    add_row("/b.html", "二", 120, "否");
    add_row("/c.html", "三", 120, "");
    set_options({.check_index = true, .check_status = true});
    run_pass();

    std::vector<std::tuple<long long, long long, Text>> progress;
    for (const run_event::RowAnalysed& row : events.rows_analysed)
        progress.emplace_back(row.done, row.total, row.percent);
    // One row of three is 33.33% and two are 66.67%, rounded to two decimals; the full count is
    // written without decimals.
    EXPECT_EQ(progress, (std::vector<std::tuple<long long, long long, Text>>{
                            {1, 3, "33.33%"}, {2, 3, "66.67%"}, {3, 3, "100%"}}));
    EXPECT_EQ(events.list_titles,
              (TextList{"序号"_gbk, "链接"_gbk, "收录状态"_gbk, "快照"_gbk, "状态码"_gbk}));
    // One width for each title above, in the same order.
    EXPECT_EQ(events.list_widths, (std::vector<int>{50, 420, 65, 150, 60}));
    ASSERT_EQ(events.list_rows.size(), 3u);
    // The engine's wording, which the table keeps, is parsed here because the list shows the date
    // in the layout time_layout_date instead.
    const auto date = parse_date_time(gbk("2024年5月3日"));
    ASSERT_TRUE(date);
    EXPECT_EQ(events.list_rows[0], (TextList{"1", site.url("/a.html"), "是"_gbk,
                                             时间_到文本(*date, time_layout_date), "200"}));
    EXPECT_EQ(events.list_rows[1], (TextList{"2", site.url("/b.html"), "否"_gbk, "", "200"}));
    EXPECT_EQ(events.list_rows[2][0], "3");
    EXPECT_EQ(state.crawl_busy.load(), 0);
}

// The request to stop is up before the pass begins, and both rows are still asked of the engine;
// state.closing, in the next test, does end a pass.
TEST_F(AnalysisPassTest, AStopPressDoesNotEndThePass) {
    add_row("/a.html", "一", 120, "是");
    add_row("/b.html", "二", 120, "否");
    state.stop_requested = 1;
    set_options({.check_index = true});
    run_pass();
    EXPECT_EQ(engine.index_queries().size(), 2u);
    EXPECT_EQ(state.crawl_busy.load(), 0);
}

TEST_F(AnalysisPassTest, ClosingEndsThePassAfterTheRowInHand) {
    const Text first = add_row("/a.html", "一", 120, "否");
    const Text second = add_row("/b.html", "二", 120, "否");
    set_options({.check_index = true, .collect_all = true});
    // Closing is raised as the first row is reported: that row keeps all its results, and the
    // second is not asked of the engine.
    events.on_event = [&](const RunEvent& event) {
        if (std::holds_alternative<run_event::RowAnalysed>(event))
            state.closing = true;
    };
    run_pass();
    EXPECT_EQ(engine.index_queries().size(), 1u);
    EXPECT_EQ(stored(first).title, gbk("一"));
    EXPECT_EQ(stored(second).shoulu, "");
    EXPECT_EQ(events.list_fills, 1);
    // The list is filled on closing too, and holds the row that was not analysed as well.
    EXPECT_EQ(events.list_rows.size(), 2u);
    EXPECT_EQ(state.crawl_busy.load(), 0);
}

// The options are read once per row: a box checked while a row is in hand applies from the next.
TEST_F(AnalysisPassTest, AnOptionChangedMidRowAppliesFromTheNextRow) {
    const Text first = add_row("/a.html", "一", 120, "否");
    const Text second = add_row("/b.html", "二", 120, "否");
    set_options({.check_index = true, .show_progress = true});
    events.on_event = [&](const RunEvent& event) {
        // Raised when the first row has already taken its options. set_options publishes a whole
        // set, so the boxes that stay checked are named again.
        if (std::holds_alternative<run_event::AnalysingUrl>(event))
            set_options({.check_index = true, .collect_all = true, .show_progress = true});
    };
    run_pass();
    EXPECT_EQ(stored(first).title, "");
    EXPECT_EQ(stored(second).title, gbk("二"));
}

// One connection asks the statuses row after row; a box checked meanwhile applies from the next
// row on, as in the rest of the pass.
TEST_F(AnalysisPassTest, AStatusOnlyPassTakesABoxCheckedMidPassFromTheNextRow) {
    const Text first = add_row("/a.html", "一", 120, "是");
    const Text second = add_row("/b.html", "二", 120, "是");
    const Text third = add_row("/c.html", "三", 120, "是");
    set_options({.check_status = true});
    run.settings.crawl.connections = 1;
    events.on_event = [&](const RunEvent& event) {
        // From the first row's report on, the index box is checked as well, so the second and
        // third rows take the other way through the pass.
        if (std::holds_alternative<run_event::RowAnalysed>(event))
            set_options({.check_index = true, .check_status = true});
    };
    site.server().clear_requests();
    run_pass();
    std::vector<std::string> asked;
    for (const RecordedRequest& request : site.server().requests())
        asked.push_back(request.target);
    // In the order of the rows, and once each: the change of options makes the pass ask for no
    // page again.
    EXPECT_EQ(asked, (std::vector<std::string>{"/a.html", "/b.html", "/c.html"}));
    // The first row was finished under the old options, so the engine is asked for the second and
    // third.
    EXPECT_EQ(engine.index_queries().size(), 2u);
    EXPECT_EQ(stored(first).shoulu, "");
    EXPECT_EQ(stored(first).zhuangtai, "200");
    EXPECT_EQ(stored(second).shoulu, gbk("是"));
    EXPECT_EQ(stored(third).zhuangtai, "200");
}

// One GET of a row's page gives its status, its title and its article, with one connection or
// several.
TEST_F(AnalysisPassTest, EachRowAsksTheSiteForItsPageOnce) {
    for (int connections : {1, 3}) {
        SCOPED_TRACE(connections);
        store().queue().clear();
        const std::vector<std::string> titles{"一", "二", "三", "四", "五"};
        std::vector<Text> rows;
        for (int i = 0; i < 5; ++i)
            rows.push_back(add_row("/p" + std::to_string(i) + ".html", titles[i], 120,
                                   i % 2 == 0 ? "是" : "否"));
        set_options({.check_index = true,
                     .check_status = true,
                     .collect_all = true,
                     .check_originality = true});
        run.settings.crawl.connections = connections;
        site.server().clear_requests();
        run_pass();
        // Counted by target, since with three connections the requests may arrive in another order
        // than the rows.
        std::map<std::string, int> asked;
        for (const RecordedRequest& request : site.server().requests())
            ++asked[request.target];
        // Five different targets also mean that nothing but the rows' own pages was asked for.
        EXPECT_EQ(asked.size(), 5u);
        for (const auto& [target, count] : asked)
            EXPECT_EQ(count, 1) << target;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(stored(rows[i]).zhuangtai, "200");
            EXPECT_EQ(stored(rows[i]).title, gbk(titles[i]));
            EXPECT_EQ(stored(rows[i]).content, prose(120));
        }
    }
}

// While the engine holds the index query of the third row, the site was asked for no page beyond
// the row in hand and the two (the connections) after it.
TEST_F(AnalysisPassTest, PagesAreAskedAtMostTheConnectionsRowsAhead) {
    std::vector<std::string> paths;
    for (int i = 0; i < 7; ++i) {
        paths.push_back("/r" + std::to_string(i) + ".html");
        add_row(paths.back(), "文章", 120, "否");
    }
    set_options({.check_index = true, .check_status = true});
    run.settings.crawl.connections = 2;
    site.server().clear_requests();
    const std::string third = site.url(paths[2]);
    // The row is recognised by its address in the query's wd parameter.
    engine.server().hold(
        [&third](const httplib::Request& request) {
            return request.path == "/s" && request.get_param_value("wd") == third;
        },
        1);
    // On a thread of its own: the pass blocks in the held query until this thread releases it.
    std::thread pass([this] { run_pass(); });
    ASSERT_TRUE(engine.server().wait_until_held(std::chrono::minutes(2)));
    // The third row is paths[2], and with two connections paths[3] and paths[4] may be asked
    // ahead, which makes the first five. A request for /r5.html or /r6.html would be too far
    // ahead.
    const std::vector<std::string> allowed(paths.begin(), paths.begin() + 5);
    for (const RecordedRequest& request : site.server().requests())
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), request.target), allowed.end())
            << request.target;
    // Before the join, which would otherwise wait for a pass that is itself waiting for the held
    // answer.
    engine.server().release();
    pass.join();
    // Reading ahead costs no extra request: seven rows, seven pages.
    EXPECT_EQ(site.server().request_count(), 7u);
    EXPECT_EQ(store().journal().analysed_urls().size(), 7u);
}

// Closing while the row's page is still on its way ends the pass at once, the row left as it was
// (a continued run asks for it again).
TEST_F(AnalysisPassTest, ClosingWhileARowsPageIsOnItsWayEndsThePassAtOnce) {
    const Text first = add_row("/a.html", "一", 120, "否");
    add_row("/b.html", "二", 120, "否");
    set_options({.check_index = true, .check_status = true});
    site.server().hold([](const httplib::Request& request) { return request.path == "/a.html"; },
                       1);
    // Closing is raised once the site holds the request for /a.html, so it falls while the page is
    // on its way and not before the pass has asked.
    std::thread closer([this] {
        site.server().wait_until_held(std::chrono::minutes(2));
        state.closing = true;
    });
    run_pass();
    closer.join();
    // Still held: the pass did not wait for the answer.
    EXPECT_TRUE(site.server().wait_until_held(std::chrono::milliseconds(0)));
    // After the check above, which needs the request still held.
    site.server().release();
    EXPECT_EQ(stored(first).shoulu, "");
    EXPECT_TRUE(store().journal().analysed_urls().empty());
    EXPECT_EQ(state.crawl_busy.load(), 0);
}

TEST_F(AnalysisPassTest, EveryWayOutClearsTheBusyFlag) {
    // A database that cannot be opened ends the pass as a failed one: no list of rows it never
    // read.
    state.crawl_busy = 1;
    // There is no file at this path. The pass is called directly because run_pass would hand it
    // the run's own store, which works.
    UrlStore missing(folder.path() / "missing.mdb");
    analysis_pass(run, missing);
    EXPECT_EQ(state.crawl_busy.load(), 0);
    EXPECT_TRUE(run.database_failed);
    EXPECT_EQ(events.list_fills, 0);
    EXPECT_EQ(events.all<run_event::DatabaseFailed>().size(), 1u);
}

// The apostrophe is in the address as well as in the article, so finding the row tests the one and
// its content the other.
TEST_F(AnalysisPassTest, ValuesWithApostrophesAreStoredUnchanged) {
    const Text url = site.url("/it's.html");
    site.add("/it's.html",
             ArticlePage{"标题", {}, "<p>" + article_pages::chinese_prose(100) + "it's</p>"});
    store().queue().add_if_new(url, 1);
    set_options({.check_index = true, .collect_all = true});
    run_pass();
    EXPECT_EQ(stored(url).content, prose(100) + "it's");
}

// Queries the engine did not answer leave no result that looks real: the index check is marked,
// such a row is never a not-indexed article, and an estimate without answers stays unknown.
TEST_F(AnalysisPassTest, UnansweredQueriesGiveNoResults) {
    const Text failed = add_row("/failed.html", "失败", 120, "否");
    engine.answer_index(failed, ""); // no page text, every time
    const Text unknown = add_row("/unknown.html", "不明原创", 120, "否");
    engine.answer_piece_default(sentence_page({}, false)); // no results marker: no answer
    set_options({.check_index = true,
                 .collect_unindexed = true,
                 .check_originality = true,
                 .show_progress = true});
    run_pass();

    // The mark differs from "否", so collect_unindexed passes the row by and its title stays empty.
    EXPECT_EQ(stored(failed).shoulu, "查询失败"_gbk);
    EXPECT_EQ(stored(failed).kuaizhao, "");
    EXPECT_EQ(stored(failed).title, "");
    const StoredRow row = stored(unknown);
    EXPECT_EQ(row.shoulu, "否"_gbk);
    EXPECT_EQ(row.title, gbk("不明原创"));
    // 120 bytes are 60 characters: the count comes from the article itself and does not need the
    // engine.
    EXPECT_EQ(row.zishu, "60");
    EXPECT_EQ(row.yuanchuangdu, "");
    EXPECT_EQ(row.piaohong, "");
    // Without a figure the file name has no originality in front, and the log line below ends
    // after the title.
    EXPECT_EQ(article_files(), std::vector<std::filesystem::path>{"不明原创.txt"});
    EXPECT_NE(progress_log().find("collected not-indexed " + gbk("不明原创") + "\n"), Text::npos);
}

TEST_F(AnalysisPassTest, ClosingDuringAVerificationPauseLeavesTheRowInHandAsItWas) {
    const Text first = add_row("/a.html", "甲", 120, "是");
    const Text second = add_row("/b.html", "乙", 120, "是");
    engine.answer_index(first, verification_page());
    events.on_event = [this](const RunEvent& event) {
        // The verification page makes the pass send a notice to the user, and closing is raised at
        // that moment.
        if (std::holds_alternative<run_event::UserNotice>(event))
            state.closing = true;
    };
    set_options({.check_index = true, .collect_all = true});
    run_pass();
    EXPECT_EQ(stored(first).shoulu, "");
    EXPECT_EQ(stored(second).shoulu, "");
    // The query is not sent again after the pause, and the second row is not asked at all.
    EXPECT_EQ(engine.index_queries().size(), 1u);
    EXPECT_TRUE(article_files().empty());
    EXPECT_EQ(state.crawl_busy, 0);
}

TEST_F(AnalysisPassTest, AProgressLineEveryTenRowsAndTheQueryTotalsAtTheEnd) {
    // No pages are added for these rows, as the index check alone asks the engine and not the
    // site.
    for (int i = 0; i < 25; ++i)
        store().queue().add_if_new(site.url("/p" + std::to_string(i) + ".html"), 1);
    set_options({.check_index = true, .show_progress = true});
    run_pass();
    const auto lines = events.all<run_event::AnalysisProgress>();
    // After rows 10 and 20; the last five rows get no line of their own, and the totals cover
    // them.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].done, 10);
    EXPECT_EQ(lines[1].done, 20);
    EXPECT_EQ(lines[1].total, 25);
    EXPECT_EQ(lines[1].queries_sent, 20);
    EXPECT_EQ(lines[1].verification_pauses, 0);
    EXPECT_GE(lines[1].elapsed_ms, lines[0].elapsed_ms);
    const auto totals = events.all<run_event::QueryTotals>();
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(totals[0].sent, 25);
    EXPECT_EQ(totals[0].saved, 0);
    EXPECT_TRUE(totals[0].progress_shown);

    // Emptied so that at(0) below is the second pass's total. The totals are sent without
    // show_progress too, but marked as not shown.
    events.events.clear();
    set_options({.check_index = true});
    run_pass();
    EXPECT_TRUE(events.all<run_event::AnalysisProgress>().empty());
    EXPECT_FALSE(events.all<run_event::QueryTotals>().at(0).progress_shown);
}

// Closed after the first row, the pass leaves that row analysed and the rest as they were; a
// continued pass analyses only the rest and ends with the table of a pass never closed.
TEST_F(AnalysisPassTest, AContinuedPassSkipsTheRowsAnalysedBefore) {
    const Text first = add_row("/a.html", "甲", 120, "是");
    const Text second = add_row("/b.html", "乙", 120, "否");
    const Text third = add_row("/c.html", "丙", 120, "否");
    set_options({.check_index = true, .collect_all = true});
    events.on_event = [this](const RunEvent& event) {
        if (std::holds_alternative<run_event::RowAnalysed>(event))
            state.closing = true;
    };
    run_pass();
    EXPECT_EQ(store().journal().analysed_urls(), std::unordered_set<Text>{first});
    EXPECT_EQ(stored(second).shoulu, "");

    // Hook and flag are both undone, or the second pass would close again.
    events.on_event = nullptr;
    state.closing = false;
    state.crawl_busy = 1;
    // A value in run.resumed, even a default record, makes the next pass a continued one.
    run.resumed = RunRecord{};
    run_pass();
    // The queries of both passes together: the first address appears once, so the second pass did
    // not ask for it again.
    EXPECT_EQ(engine.index_queries(), (std::vector<std::string>{first, second, third}));
    EXPECT_EQ(stored(first).shoulu, "是"_gbk);
    EXPECT_EQ(stored(third).shoulu, "否"_gbk);
    EXPECT_EQ(store().journal().analysed_urls().size(), 3u);
    // The rows analysed before count as done, so the percentage still ends at 100% although this
    // pass handled two of the three.
    EXPECT_EQ(events.rows_analysed.back().percent, "100%");
    EXPECT_EQ(article_files().size(), 3u);
}

// The row in hand of an interrupted pass noted its file's size before appending: a continued
// pass cuts off what it left (here half an article) and appends it whole again. The copy of an
// earlier run before it stays, as does a start over's file.
TEST_F(AnalysisPassTest, AContinuedPassCutsOffWhatTheRowInHandAppended) {
    add_row("/a.html", "同名", 120, "否");
    add_row("/b.html", "同名", 120, "否");
    const auto file = run.site_article_dir / "同名.txt";
    const Text earlier = prose(120) + "\r\n";
    // The state an interrupted pass leaves: a whole copy of 120 + 2 = 122 bytes, then 60 bytes of
    // an article cut short.
    write_whole_file(file, earlier + prose(120).substr(0, 60));
    // The note names the file in GBK and holds the size to go back to, 122 bytes.
    ASSERT_TRUE(store().articles().note_article_append(gbk_from_path(file), earlier.size()));
    set_options({.check_index = true, .collect_all = true});
    run.resumed = RunRecord{};
    run_pass();
    // Cut from 182 bytes back to 122, then 122 more for each of the two rows: 366 bytes, three
    // whole copies.
    EXPECT_EQ(read_whole_file(file), earlier + earlier + earlier);
    // The note is gone after the pass; left in place, it would name a size from before these
    // articles.
    EXPECT_EQ(store().articles().noted_article_append(), std::nullopt);
    EXPECT_EQ(store().journal().analysed_urls().size(), 2u);
}
