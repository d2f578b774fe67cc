// The result menu's 监控网站列表, through the real window and dialog: the sites of sites.ini in the
// table with the file's bad lines named, a row added, a bad row refused with its row named, and
// the list saved.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include "crawler/app/main_window.h"
#include "tests/app/app_test_support.h"
#include "tests/support/files.h"
#include "tests/support/program_folder.h"

using namespace sitecrawler;

namespace {
QAction* menu_item(MainWindow& window, const QString& text) {
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("超级列表框_采集URL"));
    for (QAction* action : list->findChild<QMenu*>(QStringLiteral("右键"))->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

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

    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // A failed step below must not leave the dialog waiting for a click.
        const std::unique_ptr<QDialog, void (*)(QDialog*)> closer(dialog, [](QDialog* open) {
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
        ASSERT_EQ(table->rowCount(), 1);
        EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("index status"));
        EXPECT_EQ(table->item(0, 5)->text(), QStringLiteral("03:00"));
        EXPECT_EQ(problems->text(), QStringLiteral("sites.ini第8行：every 的值无效：never"));

        button("按钮_添加网站")->click();
        ASSERT_EQ(table->rowCount(), 2);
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
    EXPECT_EQ(read_whole_file(sites), "[shop]\ninput = shop.test\ncheck = index status\n"
                                      "every = 12\nat = 03:00\n\n"
                                      "[新闻]\ninput = https://news.test/\n"
                                      "check = status originality\nmin-words = 300\nevery = 6\n\n");
}
} // namespace
