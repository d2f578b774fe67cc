// The window's list over a site with every diagnosis planted once: column 诊断, chosen in the
// header menu, shows each row's diagnosis.
#include <fstream>

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "crawler/app/main_window.h"
#include "tests/app/app_test_support.h"
#include "tests/servers/diagnosis_site.h"
#include "tests/support/program_folder.h"

using namespace sitecrawler;

namespace {
// Runs a crawl of a local test site in a real window, then picks a column in the header menu and
// checks that it appears with the expected text for each page. The helpers find a menu entry and a
// column by title. The test triggers the entry after the run has ended, then compares the list
// with the site's own table of expectations, keyed by the address in column 1.
QAction* column_item(QTreeWidget& list, const QString& title) {
    emit list.header()->customContextMenuRequested(QPoint(5, 5));
    auto* menu = list.findChild<QMenu*>(QStringLiteral("列"));
    menu->close();
    for (QAction* action : menu->actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

int column_titled(QTreeWidget& list, const QString& title) {
    for (int column = 0; column < list.columnCount(); ++column)
        if (list.headerItem()->text(column) == title)
            return column;
    return -1;
}

TEST(WindowDiagnosisTest, TheChosenColumnShowsEachRowsDiagnosis) {
    test_application();
    ProgramFolder folder;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // window is built on this folder. The slow-page limit comes from the site, which keeps both
    // sides on one value.
    std::ofstream(folder.dir() / "set.ini")
        << "[settings]\nlink_retry_wait_ms=0-0\nuse_sitemaps=1\nslow_page_ms="
        << DiagnosisSite::slow_page_ms << "\n";
    DiagnosisSite site;
    MainWindow window(folder.dir());
    window.set_stop_poll_ms(5);
    auto* button = window.findChild<QPushButton*>(QStringLiteral("按钮_开始采集"));
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("超级列表框_采集URL"));
    window.findChild<QLineEdit*>(QStringLiteral("编辑框_待采集URL"))
        ->setText(QString::fromStdString(site.url("/")));
    button->click();
    ASSERT_TRUE(wait_for([&] { return window.run_ended(); }));

    QAction* diagnosis = column_item(*list, QStringLiteral("诊断"));
    ASSERT_NE(diagnosis, nullptr);
    diagnosis->trigger();
    const int column = column_titled(*list, QStringLiteral("诊断"));
    ASSERT_GE(column, 0);
    EXPECT_FALSE(list->isColumnHidden(column));
    std::map<std::string, std::string> shown;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        shown[list->topLevelItem(row)->text(1).toStdString()] =
            list->topLevelItem(row)->text(column).toStdString();
    // The map keeps one entry per address, so this counts distinct addresses, not rows. It must
    // stay ahead of the loop, where operator[] adds an empty entry for an address the list lacks.
    EXPECT_EQ(shown.size(), site.expected().size());
    for (const DiagnosisSite::Expected& expected : site.expected())
        EXPECT_TRUE(shown[expected.url].starts_with(expected.diagnosis))
            << expected.url << ": " << shown[expected.url];
    // A run that ended by itself leaves the button waiting for one more press before the window is
    // back at its start state.
    button->click();
}
} // namespace
