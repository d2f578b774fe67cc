// The window as the crawl thread sees it: the run's events land in order on the window thread as
// control changes, message boxes wait for it, a detached view never blocks, and the options reach
// the run without it.
#include <thread>

#include <QCheckBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "crawler/app/result_list/list_snapshot.h"
#include "crawler/app/window_view.h"
#include "tests/app/app_test_support.h"

using namespace sitecrawler;

namespace {
// Runs `work` on a thread of its own (as the crawl thread) while the window thread processes
// events, and returns when it is done.
void on_crawl_thread(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread crawl([&] {
        work();
        done = true;
    });
    wait_for([&] { return done.load(); });
    crawl.join();
}

class WindowViewTest : public ::testing::Test {
protected:
    WindowFixture fixture;
    WindowView view{fixture.window(), [this](const QString& title, const QString& text) {
                        fixture.messages.append(title + QLatin1Char('|') + text);
                    }};

    QString log() const {
        return fixture.control<QPlainTextEdit>("编辑框_采集进度")->toPlainText();
    }
};

TEST_F(WindowViewTest, UpdatesLandInTheOrderTheyWereMade) {
    on_crawl_thread([&] {
        view.report(run_event::CrawlingPage{"http://a.test/"});
        view.report(run_event::LinksFound{{"http://a.test/1", "http://a.test/2"}});
        view.report(run_event::CrawlEnded{});
        view.report(run_event::AnalysingUrl{"http://a.test/1"});
        view.report(run_event::CrawlingPage{"http://a.test/x"});
    });
    view.apply_pending();
    EXPECT_EQ(log(), QStringLiteral("http://a.test/1\nhttp://a.test/2\n正在分析http://a.test/1\n"));
    // emptied by the end of the crawl, then set by the page step reported after it
    EXPECT_EQ(fixture.control<QLabel>("标签_正在采集")->text(),
              QStringLiteral("正在采集：http://a.test/x"));
    EXPECT_EQ(fixture.caption(), QStringLiteral("正在执行url分析.."));
    EXPECT_TRUE(fixture.button_enabled()); // a press stops the analysis
}

TEST_F(WindowViewTest, ThousandsOfAppendedLinesAllArrive) {
    on_crawl_thread([&] {
        for (int i = 0; i < 5000; ++i)
            view.report(run_event::LinksFound{{"http://a.test/" + std::to_string(i)}});
    });
    view.apply_pending();
    auto* box = fixture.control<QPlainTextEdit>("编辑框_采集进度");
    EXPECT_EQ(box->blockCount(), 5001); // 5000 lines and the empty one after the last break
    EXPECT_TRUE(log().startsWith(QStringLiteral("http://a.test/0\nhttp://a.test/1\n")));
}

// The run reads the options without the window thread: they are published as the controls change.
TEST_F(WindowViewTest, OptionsArePublishedAsTheControlsChange) {
    fixture.control<QCheckBox>("选择框_判断原创度")->setChecked(true);
    fixture.control<QLineEdit>("编辑框_文章字数至少")->setText(QStringLiteral("300字"));
    RunOptions options;
    // The window thread does not process events here: a read that needed it would never end.
    std::thread crawl([&] { options = fixture.window().run_state().options.current(); });
    crawl.join();
    EXPECT_EQ(options, (RunOptions{.check_originality = true, .min_words = 300}));

    fixture.control<QCheckBox>("选择框_判断原创度")->setChecked(false);
    fixture.control<QCheckBox>("选择框_查页面状态")->setChecked(true);
    EXPECT_EQ(fixture.window().run_state().options.current(),
              (RunOptions{.check_status = true, .min_words = 300}));
}

TEST_F(WindowViewTest, NoticeReturnsWhenShown) {
    on_crawl_thread([&] { view.report(run_event::UserNotice{Notice::verification_page}); });
    ASSERT_EQ(fixture.messages.size(), 1);
    EXPECT_EQ(fixture.messages[0],
              QStringLiteral("友情提示|百度可能已经出验证码了，请打开IE浏览器，随便输入关键词，"
                             "输入验证码，解决临时屏蔽问题。\r\n软件会自动打开IE浏览器，请输入"
                             "验证码！！"));
}

TEST_F(WindowViewTest, UnwrittenArticlesAreOneMessageBoxAfterTheRunsLastLines) {
    fixture.window().setWindowTitle(QStringLiteral("标题"));
    QString log_at_message;
    WindowView reporting(fixture.window(), [&](const QString& title, const QString& text) {
        log_at_message = log();
        fixture.messages.append(title + QLatin1Char('|') + text);
    });
    on_crawl_thread([&] {
        reporting.report(run_event::AnalysingUrl{"http://a.test/"});
        reporting.report(
            run_event::UnwrittenArticles{{std::filesystem::path("/p/articles/a.test/甲.txt"),
                                          std::filesystem::path("/p/articles/a.test/乙.txt")}});
    });
    ASSERT_EQ(fixture.messages.size(), 1);
    EXPECT_EQ(fixture.messages[0],
              QStringLiteral("标题|有2个文章文件无法写入（磁盘已满或没有权限），请检查文件夹：\n"
                             "/p/articles/a.test"));
    EXPECT_EQ(log_at_message, QStringLiteral("正在分析http://a.test/\n"));
}

TEST_F(WindowViewTest, FillListReplacesColumnsAndRows) {
    auto* list = fixture.control<QTreeWidget>("超级列表框_采集URL");
    new QTreeWidgetItem(list, {"old"});
    on_crawl_thread([&] {
        view.report(run_event::ResultList{
            {"序号"_gbk, "链接"_gbk, "收录状态"_gbk, "快照"_gbk, "状态码"_gbk},
            {50, 420, 65, 150, 60},
            {{"1", "http://a.test/", "是"_gbk, "2024年1月2日"_gbk, "200"},
             {"2", "http://a.test/b", "否"_gbk, "", "404"}}});
    });
    view.apply_pending();
    ASSERT_EQ(list->columnCount(), 5);
    EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("收录状态"));
    const int widths[] = {50, 420, 65, 150, 60};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list->columnWidth(i), widths[i]);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("http://a.test/"));
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("否"));
}

// The file columns go with the rows for the export; the list holds them after its own, hidden
// until chosen in the header menu.
TEST_F(WindowViewTest, FillListKeepsTheRowsFileColumnsBesideItsColumns) {
    auto* list = fixture.control<QTreeWidget>("超级列表框_采集URL");
    on_crawl_thread([&] {
        view.report(run_event::ResultList{{"序号"_gbk, "链接"_gbk},
                                          {50, 420},
                                          {{"1", "http://a.test/"}, {"2", "http://a.test/新"_gbk}},
                                          {"标题"_gbk, "来源页"_gbk},
                                          {{"首页"_gbk, ""}, {"", "http://a.test/"}}});
    });
    view.apply_pending();
    ASSERT_EQ(list->columnCount(), 4);
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(list->isColumnHidden(column), column >= 2) << column;
    const ListSnapshot snapshot = read_list(*list);
    EXPECT_EQ(snapshot.file_titles, QStringList({"标题", "来源页"}));
    EXPECT_EQ(snapshot.file_cells,
              (std::vector<QStringList>{{"首页", ""}, {"", "http://a.test/"}}));
    EXPECT_EQ(snapshot.rows.at(1), QStringList({"2", "http://a.test/新"}));
}

// The verification page's address when no browser starts (a handler that cannot be called):
// the log names it.
TEST_F(WindowViewTest, AnAddressThatNoBrowserOpensIsLogged) {
    QObject no_browser;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &no_browser, "missing_slot");
    on_crawl_thread([&] { view.report(run_event::OpenAddress{"http://127.0.0.1:1/s?wd=a"}); });
    view.apply_pending();
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    EXPECT_EQ(log(), QStringLiteral("无法打开浏览器：http://127.0.0.1:1/s?wd=a\n"));
}

TEST_F(WindowViewTest, DetachedViewNeverWaitsForTheWindowThread) {
    view.detach();
    // The window thread does not process events here: a blocking call would never end.
    std::thread crawl([&] {
        view.report(run_event::UserNotice{Notice::verification_page});
        view.report(run_event::UnwrittenArticles{{std::filesystem::path("/p/a.txt")}});
        view.report(run_event::LinksFound{{"dropped"}});
    });
    crawl.join();
    view.apply_pending();
    EXPECT_TRUE(log().isEmpty());
    EXPECT_TRUE(fixture.messages.isEmpty());
}
} // namespace
