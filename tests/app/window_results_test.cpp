// The window's list at start-up: the rows of the finished run that data.mdb holds, as the run's
// list phase left them, ready for the popup menu's export.
#include <cstring>
#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "common/platform/instance_lock.h"
#include "common/platform/settings.h"
#include "common/text/charset.h"
#include "crawler/app/result_list/list_snapshot.h"
#include "crawler/app/start_up.h"
#include "crawler/store/url_store.h"
#include "tests/app/app_test_support.h"
#include "tests/site_files/site_pages.h"
#include "tests/support/files.h"
#include "tests/support/test_database.h"

using namespace sitecrawler;

namespace {

// Starts the window on a database that already holds a run and checks what the list shows, which
// columns can be chosen and what the popup menu exports. SetUp stores two rows, and each test
// records a phase, or none, before the start-up reads the database. Whether rows appear depends on
// that phase. The export tests trigger menu actions and let a timer answer the dialogs, then
// compare the written files byte for byte.
class WindowResultsTest : public ::testing::Test {
protected:
    // data.mdb with two rows of a run in `phase`, the second one analysed.
    void SetUp() override {
        std::filesystem::remove(db());
        ASSERT_TRUE(create_database(db()));
        store.queue().add_if_new("http://a.cn/", 1);
        store.queue().add_if_new("http://a.cn/1.html", 1);
        // Noted as found on the home page; this address comes back later in the 来源页 column of the
        // second row.
        ASSERT_TRUE(store.sources().note("http://a.cn/1.html", {"http://a.cn/", 1}));
        RowResults results;
        results.shoulu = "是"_gbk;
        // Stored in the long form, while the list and the exported file show it as 2024-05-03.
        results.kuaizhao = "2024年5月3日"_gbk;
        results.zhuangtai = 200;
        results.title = "甲文章"_gbk;
        results.content = "正文"_gbk;
        results.yuanchuangdu = 0.5;
        results.zishu = 320;
        results.piaohong = 2;
        ASSERT_TRUE(store.results().set_results("http://a.cn/1.html", results));
    }

    // Left out of SetUp so that each test picks the phase, or records no run at all. Call it
    // before start_locked, which reads the database.
    void record(RecordedPhase phase) {
        RunRecord run;
        run.input = "a.cn";
        run.phase = phase;
        ASSERT_TRUE(store.journal().record_run(run));
    }

    std::filesystem::path db() const { return fixture.program_dir() / "data.mdb"; }
    // The start-up with the folder's lock taken for it, as run_window takes it.
    StartUp start_locked() {
        // The lock lives only for this call, so a test can open another window on the same folder
        // and start it again.
        InstanceLock lock(fixture.program_dir());
        return start_up(fixture.window(), lock);
    }
    // Looked up on each call, because open_window replaces the window and a kept pointer would
    // then refer to a destroyed list.
    QTreeWidget* list() const { return fixture.control<QTreeWidget>("超级列表框_采集URL"); }

    // Has to come before the store, since db() takes the path from the fixture.
    WindowFixture fixture;
    UrlStore store{db()};
};

TEST_F(WindowResultsTest, AFinishedRunIsShownAtStartUp) {
    record(RecordedPhase::listed);
    ASSERT_EQ(start_locked(), StartUp::ready);
    const ListSnapshot shown = read_list(*list());
    EXPECT_EQ(shown.titles, QStringList({"序号", "链接", "收录状态", "快照", "状态码"}));
    // The first row was queued but never given results, so its cells stay empty; its missing
    // status code is shown as blank, not as 0.
    EXPECT_EQ(shown.rows,
              (std::vector<QStringList>{{"1", "http://a.cn/", "", "", ""},
                                        {"2", "http://a.cn/1.html", "是", "2024-05-03", "200"}}));
    EXPECT_EQ(shown.file_titles,
              QStringList({"标题", "字数", "原创度", "飘红", "来源页", "诊断", "最终URL",
                           "响应毫秒", "规范链接", "入链数", "描述"}));
    // The cells follow file_titles: title, 320 characters, 0.5, 2 and the source page, then six
    // blanks for values that were never stored.
    EXPECT_EQ(shown.file_cells.at(1),
              QStringList({"甲文章", "320", "0.5", "2", "http://a.cn/", "", "", "", "", "", ""}));
    EXPECT_EQ(list()->columnWidth(1), 420);
}

TEST_F(WindowResultsTest, AnUnfinishedRunIsNotShown) {
    for (RecordedPhase phase : {RecordedPhase::crawling, RecordedPhase::analysing}) {
        record(phase);
        // Each phase gets a fresh window, so the empty list cannot be a leftover of the pass
        // before, while the database stays the same.
        fixture.open_window();
        ASSERT_EQ(start_locked(), StartUp::ready);
        EXPECT_EQ(list()->topLevelItemCount(), 0);
        // Even the columns are missing, so the list was left untouched and not merely filled with
        // no rows.
        EXPECT_EQ(list()->columnCount(), 0);
    }
}

// A database written before runs were recorded: its analysed rows are those of a finished run.
TEST_F(WindowResultsTest, AnalysedRowsWithoutARunRecordAreShown) {
    // No call to record() comes before this, so the analysed second row is the only sign of a
    // finished run. Both rows are shown, including the one without results.
    ASSERT_EQ(start_locked(), StartUp::ready);
    EXPECT_EQ(list()->topLevelItemCount(), 2);
}

// The header's menu offers every column of the exported files, the list's own five checked; the
// choice shows and hides columns, is kept in set.ini and holds for the next window's list.
TEST_F(WindowResultsTest, TheHeaderMenuChoosesTheColumnsAndTheChoiceIsKept) {
    record(RecordedPhase::listed);
    ASSERT_EQ(start_locked(), StartUp::ready);
    // Emitting the signal stands in for a right click on the header. The menu is closed at once so
    // that no popup stays open; its actions can still be read and triggered.
    auto header_menu = [&] {
        QHeaderView* header = list()->header();
        emit header->customContextMenuRequested(QPoint(5, 5));
        auto* menu = list()->findChild<QMenu*>(QStringLiteral("列"));
        menu->close();
        return menu;
    };
    // Asks for the menu again on each lookup instead of keeping action pointers, so the checked
    // and enabled states are read after the latest choice.
    auto item = [&](const QString& title) {
        for (QAction* action : header_menu()->actions())
            if (action->text() == title)
                return action;
        return static_cast<QAction*>(nullptr);
    };
    // Walks all columns and skips the hidden ones: a column switched off stays in the list and is
    // only hidden.
    auto shown = [&] {
        QStringList titles;
        for (int column = 0; column < list()->columnCount(); ++column)
            if (!list()->isColumnHidden(column))
                titles.append(list()->headerItem()->text(column));
        return titles;
    };
    QStringList offered, checked;
    for (QAction* action : header_menu()->actions()) {
        offered.append(action->text());
        if (action->isChecked())
            checked.append(action->text());
    }
    EXPECT_EQ(offered, QStringList({"序号", "链接", "收录状态", "快照", "状态码", "标题", "字数",
                                    "原创度", "飘红", "来源页", "诊断", "最终URL", "响应毫秒",
                                    "规范链接", "入链数", "描述"}));
    EXPECT_EQ(checked, QStringList({"序号", "链接", "收录状态", "快照", "状态码"}));

    // 快照 starts checked, so triggering it hides the column; the other two start unchecked and
    // appear. The result keeps the order of the menu, not the order of the clicks: 标题 comes before
    // 来源页 though it was chosen last.
    item(QStringLiteral("来源页"))->trigger();
    item(QStringLiteral("快照"))->trigger();
    item(QStringLiteral("标题"))->trigger();
    const QStringList chosen{"序号", "链接", "收录状态", "状态码", "标题", "来源页"};
    EXPECT_EQ(shown(), chosen);
    // Hidden columns keep their index, so 来源页 is column 9 of the sixteen even though only six are
    // visible.
    EXPECT_EQ(list()->topLevelItem(1)->text(9), QStringLiteral("http://a.cn/"));
    // Read while the window is still open, so the choice is written when it is made and not only
    // on closing.
    EXPECT_EQ(read_control_value(fixture.window().settings_file(), "超级列表框"_gbk,
                                 "超级列表框_采集URL"_gbk),
              "序号,链接,收录状态,状态码,标题,来源页"_gbk);

    fixture.open_window();
    ASSERT_EQ(start_locked(), StartUp::ready);
    EXPECT_EQ(shown(), chosen);
    // The last column shown cannot be hidden.
    for (const QString& title : chosen.mid(1))
        item(title)->trigger();
    // Five of the six visible columns were switched off in turn, which leaves the first. Its menu
    // entry is then disabled, so the list cannot end up without a column.
    EXPECT_EQ(shown(), QStringList{"序号"});
    EXPECT_FALSE(item(QStringLiteral("序号"))->isEnabled());
}

// The popup menu's save after a restart, through the real dialog and message box.
TEST_F(WindowResultsTest, TheListShownAtStartUpExportsInFull) {
    record(RecordedPhase::listed);
    ASSERT_EQ(start_locked(), StartUp::ready);
    const std::filesystem::path file = fixture.program_dir() / "结果.csv";
    QString box_text;
    QTimer answerer;
    // One handler serves both steps: the file dialog comes first and the message box after the
    // export, and each tick answers whichever is modal at that moment.
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->selectFile(QString::fromStdString(file.string()));
            // accept() is protected in QFileDialog but public in QDialog, hence the cast; being
            // virtual, it still runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box_text = box->text();
            box->accept();
        }
    });
    answerer.start(5);
    // Picked by position, so the export must stay the third entry of the menu, separators counted,
    // for this test to reach it.
    list()->findChild<QMenu*>(QStringLiteral("右键"))->actions().at(2)->trigger();
    ASSERT_TRUE(wait_for([&] { return !box_text.isEmpty(); }));
    EXPECT_EQ(box_text, QStringLiteral("导出完成：") + QString::fromStdString(file.string()));
    // The file holds all sixteen columns although the list shows five. It starts with a UTF-8 byte
    // order mark and ends its lines with CRLF.
    EXPECT_EQ(
        read_whole_file(file),
        "\xEF\xBB\xBF序号,链接,收录状态,快照,状态码,标题,字数,原创度,飘红,来源页,诊断,最终URL,"
        "响应毫秒,规范链接,入链数,描述\r\n"
        "1,http://a.cn/,,,,,,,,,,,,,,\r\n"
        "2,http://a.cn/1.html,是,2024-05-03,200,甲文章,320,0.5,2,http://a.cn/,,,,,,\r\n");
}

// The popup menu's dead-link file and sitemap through the real question, dialog and message box,
// from the page facts of the run the list shows.
TEST_F(WindowResultsTest, TheDeadLinksAndTheSitemapAreSavedFromTheMenu) {
    site_pages::store_pages(store);
    record(RecordedPhase::listed);
    ASSERT_EQ(start_locked(), StartUp::ready);
    struct Case {
        const char* item;
        const char* file;
        QMessageBox::StandardButton soft_404; // the answer to the question, if one is asked
        std::string content;
    };
    // The first two cases use the same menu item and differ in the answer to its question. The
    // second also gives a name without an extension. The sitemap asks no question, which NoButton
    // stands for.
    const Case cases[] = {
        {"导出死链文件", "死链.txt", QMessageBox::No, site_pages::dead_links_txt},
        {"导出死链文件", "软404", QMessageBox::Yes, site_pages::dead_links_soft_txt},
        {"导出sitemap", "sitemap.xml", QMessageBox::NoButton, site_pages::sitemap_xml},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString chosen = QString::fromStdString((fixture.program_dir() / c.file).string());
        QStringList questions;
        QString box_text;
        // Made anew for each case and declared after the strings its handler fills, so it is
        // destroyed before them and cannot answer a later case with this one's file name.
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                dialog->selectFile(chosen);
                static_cast<QDialog*>(dialog)->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                // The question has the button asked for, while the closing message does not, and
                // that tells the two apart. With NoButton the lookup finds nothing, so a box in
                // the sitemap case is taken as the closing message.
                if (QAbstractButton* answer = box->button(c.soft_404)) {
                    questions.append(box->text());
                    answer->click();
                } else {
                    box_text = box->text();
                    box->accept();
                }
            }
        });
        answerer.start(5);
        QAction* item = nullptr;
        for (QAction* action : list()->findChild<QMenu*>(QStringLiteral("右键"))->actions())
            if (action->text() == QString::fromUtf8(c.item))
                item = action;
        ASSERT_NE(item, nullptr);
        item->trigger();
        ASSERT_TRUE(wait_for([&] { return !box_text.isEmpty(); }));
        const bool sitemap = c.soft_404 == QMessageBox::NoButton;
        EXPECT_EQ(questions,
                  sitemap ? QStringList{}
                          : QStringList{QStringLiteral("是否同时导出诊断为疑似软404的网址？")});
        // A name typed without an extension gets the chosen filter's.
        const std::filesystem::path file =
            fixture.program_dir() /
            (std::string(c.file) + (std::strchr(c.file, '.') ? "" : ".txt"));
        EXPECT_EQ(read_whole_file(file), c.content);
        // Answering Yes adds one suspected page to the two dead links, which makes 3; the sitemap
        // lists 5 addresses.
        const int urls = sitemap ? 5 : c.soft_404 == QMessageBox::Yes ? 3 : 2;
        EXPECT_EQ(box_text, QStringLiteral("导出完成：") + QString::number(urls) +
                                (sitemap ? QStringLiteral("个网址，写入 ")
                                         : QStringLiteral("个死链，写入 ")) +
                                QString::fromStdString(file.string()));
    }
}

} // namespace
