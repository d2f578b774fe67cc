// The window as the crawl thread sees it: updates land in order on the window thread, reads and
// message boxes wait for it, and a detached view never blocks.
#include <thread>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "crawler/app/window_view.h"
#include "tests/app/app_test_support.h"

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
        view.append_text("编辑框_采集进度", "http://a.test/1\r\n");
        view.set_text("编辑框_采集进度", "");
        view.append_text("编辑框_采集进度", "http://a.test/2\r\n");
        view.append_text("编辑框_采集进度", "http://a.test/3\r\n");
        view.set_text("标签_正在采集", "正在采集：http://a.test/"_gbk);
    });
    view.apply_pending();
    EXPECT_EQ(log(), QStringLiteral("http://a.test/2\nhttp://a.test/3\n"));
    EXPECT_EQ(fixture.control<QLabel>("标签_正在采集")->text(),
              QStringLiteral("正在采集：http://a.test/"));
}

TEST_F(WindowViewTest, ThousandsOfAppendedLinesAllArrive) {
    on_crawl_thread([&] {
        for (int i = 0; i < 5000; ++i)
            view.append_text("编辑框_采集进度", "http://a.test/" + std::to_string(i) + "\r\n");
    });
    view.apply_pending();
    auto* box = fixture.control<QPlainTextEdit>("编辑框_采集进度");
    EXPECT_EQ(box->blockCount(), 5001); // 5000 lines and the empty one after the last break
    EXPECT_TRUE(log().startsWith(QStringLiteral("http://a.test/0\nhttp://a.test/1\n")));
}

TEST_F(WindowViewTest, ReadsComeFromTheWindowThread) {
    fixture.control<QCheckBox>("选择框_判断原创度")->setChecked(true);
    fixture.type_url("例子.test");
    bool originality = false, status = true;
    Text url;
    on_crawl_thread([&] {
        originality = view.is_checked("选择框_判断原创度");
        status = view.is_checked("选择框_查页面状态");
        url = view.text_of("编辑框_待采集URL");
    });
    EXPECT_TRUE(originality);
    EXPECT_FALSE(status);
    EXPECT_EQ(url, "例子.test"_gbk);
}

TEST_F(WindowViewTest, MessageReturnsWhenShown) {
    on_crawl_thread([&] { view.show_message("验证码"_gbk, "提示"_gbk); });
    ASSERT_EQ(fixture.messages.size(), 1);
    EXPECT_EQ(fixture.messages[0], QStringLiteral("提示|验证码"));
}

TEST_F(WindowViewTest, UnwrittenArticlesAreOneMessageBoxAfterTheRunsLastLines) {
    fixture.window().setWindowTitle(QStringLiteral("标题"));
    QString log_at_message;
    WindowView reporting(fixture.window(), [&](const QString& title, const QString& text) {
        log_at_message = log();
        fixture.messages.append(title + QLatin1Char('|') + text);
    });
    on_crawl_thread([&] {
        reporting.append_text("编辑框_采集进度", "正在分析http://a.test/\r\n"_gbk);
        reporting.report_unwritten_articles({std::filesystem::path("/p/articles/a.test/甲.txt"),
                                             std::filesystem::path("/p/articles/a.test/乙.txt")});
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
        view.fill_list({"序号"_gbk, "链接"_gbk, "收录状态"_gbk, "快照"_gbk, "状态码"_gbk},
                       {50, 420, 65, 150, 60},
                       {{"1", "http://a.test/", "是"_gbk, "2024年1月2日"_gbk, "200"},
                        {"2", "http://a.test/b", "否"_gbk, "", "404"}});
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

TEST_F(WindowViewTest, DetachedViewAnswersWithoutTheWindowThread) {
    fixture.control<QCheckBox>("选择框_查页面收录")->setChecked(true);
    fixture.type_url("a.test");
    view.detach();
    fixture.control<QCheckBox>("选择框_查页面收录")->setChecked(false);
    bool index = false;
    Text url;
    // The window thread does not process events here: a blocking read would never end.
    std::thread crawl([&] {
        index = view.is_checked("选择框_查页面收录");
        url = view.text_of("编辑框_待采集URL");
        view.show_message("x", "y");
        view.report_unwritten_articles({std::filesystem::path("/p/a.txt")});
        view.append_text("编辑框_采集进度", "dropped\r\n");
    });
    crawl.join();
    EXPECT_TRUE(index);
    EXPECT_EQ(url, "a.test");
    view.apply_pending();
    EXPECT_TRUE(log().isEmpty());
    EXPECT_TRUE(fixture.messages.isEmpty());
}
} // namespace
