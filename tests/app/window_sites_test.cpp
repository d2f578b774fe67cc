// The result menu's 监控网站列表, through the real window and dialog: the sites of sites.ini in the
// table with the file's bad lines named, a row added, a bad row refused with its row named, and
// the list saved.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include "crawler/app/main_window.h"
#include "tests/app/app_test_support.h"
#include "tests/servers/test_server.h"
#include "tests/support/files.h"
#include "tests/support/program_folder.h"

using namespace sitecrawler;

namespace {
// Compares the whole visible text of each action and returns the first match, or nullptr when no
// action has that text.
QAction* menu_item(MainWindow& window, const QString& text) {
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("超级列表框_采集URL"));
    for (QAction* action : list->findChild<QMenu*>(QStringLiteral("右键"))->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Overwrites cells that exist already, since item() gives null for a cell without an item; the row
// has to be added through the dialog first. The cells go in column order: name, input, check,
// min-words, every, at.
void set_row(QTableWidget& table, int row, const QStringList& cells) {
    for (int column = 0; column < cells.size(); ++column)
        table.item(row, column)->setText(cells[column]);
}

TEST(WindowSitesTest, TheSitesListIsEditedAndSavedInItsDialog) {
    test_application();
    ProgramFolder folder;
    const std::filesystem::path sites = folder.dir() / "sites.ini";
    write_whole_file(sites, "[shop]\ninput = shop.test\ncheck = index status\nevery = 12\n"
                            "at = 03:00\n[old]\ninput = old.test\nevery = never\n");
    MainWindow window(folder.dir());
    QAction* item = menu_item(window, QStringLiteral("监控网站列表"));
    ASSERT_NE(item, nullptr);

    // An ASSERT inside the callback leaves only the callback, so this flag tells the test body
    // that the dialog was really reached.
    bool seen = false;
    // Queued before the menu item is triggered, because trigger() does not return while the modal
    // dialog is open. The callback runs in the dialog's own event loop and does the clicking
    // there.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // A failed step below must not leave the dialog waiting for a click.
        const std::unique_ptr<QDialog, void (*)(QDialog*)> closer(dialog, [](QDialog* open) {
            // The deleter only closes a dialog that is still open and never deletes it, as the
            // pointer here does not own it.
            if (open->isVisible())
                open->reject();
        });
        ASSERT_EQ(dialog->objectName(), QStringLiteral("对话框_监控网站"));
        seen = true;
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("表格_监控网站"));
        auto* problems = dialog->findChild<QLabel*>(QStringLiteral("标签_网站列表问题"));
        auto button = [&](const char* name) {
            return dialog->findChild<QPushButton*>(QString::fromUtf8(name));
        };
        // Only [shop] gets a row; [old] is left out for its bad value.
        ASSERT_EQ(table->rowCount(), 1);
        EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("index status"));
        EXPECT_EQ(table->item(0, 5)->text(), QStringLiteral("03:00"));
        EXPECT_EQ(problems->text(), QStringLiteral("sites.ini第8行：every 的值无效：never"));

        button("按钮_添加网站")->click();
        ASSERT_EQ(table->rowCount(), 2);
        // The new row has index 1, but messages count rows from 1, so the "x" under every is
        // reported for 第2行.
        set_row(*table, 1, {"新闻", "https://news.test/", "status originality", "300", "x", ""});
        button("按钮_保存网站")->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(problems->text(), QStringLiteral("第2行：every 的值无效：x"));

        set_row(*table, 1, {"新闻", "https://news.test/", "status originality", "300", "6", ""});
        button("按钮_添加网站")->click();
        button("按钮_删除网站")->click(); // the row just added, which is current
        button("按钮_保存网站")->click();
    });
    item->trigger();
    ASSERT_TRUE(seen);
    // [old] is gone because the table never held it. Empty cells write no key: [shop] has no
    // min-words and [新闻] no at.
    EXPECT_EQ(read_whole_file(sites), "[shop]\ninput = shop.test\ncheck = index status\n"
                                      "every = 12\nat = 03:00\n\n"
                                      "[新闻]\ninput = https://news.test/\n"
                                      "check = status originality\nmin-words = 300\nevery = 6\n\n");
}

// A finished run of a site of the list says its changes that matter in the log and the tray, as a
// watched run says them: here a page that now says noindex.
TEST(WindowSitesTest, AWatchedSitesRunInTheWindowSaysItsChanges) {
    test_application();
    ProgramFolder folder;
    // Atomic because the server's handler reads it on another thread while the test sets it.
    std::atomic<bool> hidden{false};
    TestServer site;
    site.http().Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"(<a href="/a.html">a</a>)", "text/html");
    });
    site.http().Get("/a.html", [&hidden](const httplib::Request&, httplib::Response& res) {
        // Only the header differs between the two runs; the body and the links stay the same, so
        // noindex is the one change to report.
        if (hidden)
            res.set_header("X-Robots-Tag", "noindex");
        res.set_content("a page", "text/html");
    });
    site.start();
    write_whole_file(folder.dir() / "set.ini", "[settings]\nlink_retry_wait_ms=0-0\n");
    // The input is the same address that is typed into the window below, which ties the window's
    // run to the site named shop.
    write_whole_file(folder.dir() / "sites.ini", "[shop]\ninput = " + site.url("/") + "\n");
    MainWindow window(folder.dir());
    window.set_stop_poll_ms(5);
    window.set_tray_check([] { return true; });
    QStringList notices;
    window.set_tray_notice_hook([&](const QString&, const QString& text) { notices.append(text); });
    auto* button = window.findChild<QPushButton*>(QStringLiteral("按钮_开始采集"));
    window.findChild<QLineEdit*>(QStringLiteral("编辑框_待采集URL"))
        ->setText(QString::fromStdString(site.url("/")));
    // The button is pressed once to start and again after the run has ended. On a timeout the
    // ASSERT leaves only this lambda, without the second press.
    auto run = [&] {
        button->click();
        ASSERT_TRUE(wait_for([&] { return window.run_ended(); }));
        button->click();
    };
    run();
    // Has to change between the runs: the first records the page without noindex, and the second
    // is compared with it. Set earlier, it would leave nothing new to report.
    hidden = true;
    run();
    // The whole text must match one notice. The count is 1 because /a.html alone sends the header;
    // the start page never does.
    EXPECT_TRUE(notices.contains(
        QStringLiteral("网站 shop 的变化：新网址未收录 0，不再收录 0，新4xx/5xx 0，新noindex 1")))
        << notices.join('\n').toStdString();
}
} // namespace
