// The result menu's items of the history: "导出与上次的对比" and "生成报告".
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTreeWidget>
#include <QUrl>
#include <chrono>
#include <memory>
#include <thread>

#include "common/text/charset.h"
#include "crawler/app/result_list/history_actions.h"
#include "crawler/app/result_list/result_menu.h"
#include "tests/history/history_fixture.h"
#include "tests/support/files.h"
#include "tests/support/qt_application.h"

using namespace sitecrawler;

namespace {

constexpr int changes_item = 4; // after the three items of the list and a separator
constexpr int report_item = 5;

class HistoryMenuTest : public HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        hooks.open_address = [this](const QString& address) {
            opened.append(address);
            return browser_starts;
        };
        hooks.ask_save_file = [this](QWidget*, const QString& folder, const QStringList& filters,
                                     QString* selected) {
            asked_folder = folder;
            asked_filters = filters;
            *selected = filters.value(0);
            return answer;
        };
        hooks.show_message = [this](QWidget*, const QString& text, QMessageBox::Icon) {
            messages.append(text);
        };
        attach_result_menu(&list, folder_.path(), QStringLiteral("http://127.0.0.1:1/s"), hooks);
    }

    QAction* item(int at) {
        return list.findChild<QMenu*>(QStringLiteral("右键"))->actions().at(at);
    }

    // The item's work is done on a thread: its outcome comes back as a message or an address
    // opened, and the items are enabled again.
    void trigger(int at) {
        item(at)->trigger();
        ASSERT_TRUE(wait_for([this] {
            return (!messages.isEmpty() || !opened.isEmpty()) && item(changes_item)->isEnabled();
        }));
    }

    QTreeWidget list; // the items read data.mdb, not the list: it stays empty
    ResultMenuHooks hooks;
    QStringList opened;
    bool browser_starts = true;
    QStringList messages;
    QString asked_folder;
    QStringList asked_filters;
    QString answer;
};

TEST_F(HistoryMenuTest, ChangesAreSavedWhereTheDialogSaysWithTheChosenFormat) {
    finish_run("a.test", {{.url = "http://a.test/", .shoulu = "否"_gbk}});
    finish_run("a.test", {{.url = "http://a.test/", .shoulu = "是"_gbk}});
    answer = QString::fromStdString((folder_ / "changes").string()); // no extension: the filter's
    trigger(changes_item);
    EXPECT_EQ(asked_folder, QString::fromStdString(folder_.path().string()));
    EXPECT_EQ(asked_filters, changes_file_filters());
    EXPECT_EQ(messages, QStringList{"导出完成：" +
                                    QString::fromStdString((folder_ / "changes.xlsx").string())});
    EXPECT_EQ(read_whole_file(folder_ / "changes.xlsx").substr(0, 2), "PK");

    messages.clear();
    answer.clear(); // cancelled: nothing written, nothing said
    item(changes_item)->trigger();
    EXPECT_TRUE(item(changes_item)->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HistoryMenuTest, TheReportIsWrittenToTheProgramFolderAndOpened) {
    trigger(report_item);
    EXPECT_EQ(messages, QStringList{"还没有完成的采集，无法生成报告"});
    EXPECT_TRUE(opened.isEmpty());

    finish_run("a.test", {{.url = "http://a.test/", .shoulu = "是"_gbk, .zhuangtai = 200}});
    messages.clear();
    trigger(report_item);
    const std::filesystem::path report = report_file(folder_.path());
    const QString path = QString::fromStdString(report.string());
    EXPECT_EQ(messages, QStringList{"报告已生成：" + path});
    EXPECT_EQ(report, folder_ / "report.html");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QUrl(opened.front()).toLocalFile(), path);
    EXPECT_NE(read_whole_file(report).find("采集报告：a.test"), std::string::npos);

    // No browser starts: the report is there all the same, and the message says where.
    browser_starts = false;
    messages.clear();
    trigger(report_item);
    EXPECT_EQ(messages, QStringList{"无法打开浏览器，报告已生成：" + path});
}

} // namespace
