// The window with the real crawl and analysis, on a small site served on 127.0.0.1: one start
// press crawls the site, the analysis fills the list, one more press returns to "开始采集".
#include <fstream>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "crawler/app/main_window.h"
#include "tests/app/app_test_support.h"
#include "tests/servers/site_server.h"

namespace {
const QString analysing_caption = QStringLiteral("正在执行url分析..");

TEST(WindowCrawlTest, StartPressCrawlsTheSiteAndTheAnalysisFillsTheList) {
    test_application();
    QTemporaryDir folder;
    const std::filesystem::path program_dir(folder.path().toStdString());
    std::filesystem::copy_file(SHIPPED_DATABASE, program_dir / "data.mdb");
    std::ofstream(program_dir / "set.ini") << "[settings]\nlink_retry_wait_ms=0-0\n";
    SiteServer site({{"/", R"(<a href="/a.html">a</a> <a href="b.html">b</a>)"},
                     {"/a.html", R"(<a href="/b.html">b</a> <a href="/">home</a>)"},
                     {"/b.html", "no links"}});

    MainWindow window(program_dir);
    window.set_stop_poll_ms(5);
    auto* button = window.findChild<QPushButton*>(QStringLiteral("按钮_开始采集"));
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("超级列表框_采集URL"));
    window.findChild<QLineEdit*>(QStringLiteral("编辑框_待采集URL"))
        ->setText(QString::fromStdString(site.url("/")));

    button->click();
    EXPECT_EQ(button->text(), QStringLiteral("停止采集"));
    ASSERT_TRUE(wait_for([&] {
        return button->text() == analysing_caption && button->isEnabled() &&
               !window.run_state().crawl_busy;
    }));

    ASSERT_EQ(list->columnCount(), 5);
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("链接"));
    EXPECT_EQ(list->columnWidth(1), 420);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("1"));
    EXPECT_TRUE(std::filesystem::is_directory(program_dir / "articles" / "127.0.0.1"));

    button->click();
    EXPECT_EQ(button->text(), QStringLiteral("开始采集"));
    EXPECT_FALSE(window.run_active());
    EXPECT_EQ(list->topLevelItemCount(), 3); // the rows stay for the menu and the export
}
} // namespace
