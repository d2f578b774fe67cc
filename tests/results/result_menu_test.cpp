/*
 * Drives the result list's right-click menu on a real QTreeWidget, with the browser, the save
 * dialog and the message box replaced by hooks that record what they are given. A test sets the
 * hooks' answers, calls attach(), fills rows and triggers an item by its place in the menu. An
 * export writes its file on a thread, so such tests wait for a message before they read the file.
 * Results are compared with literal bytes or with what export_table writes for the same rows.
 * Later tests step outside this pattern with a list deleted during an export, the real dialogs,
 * and the functions for file names and the query page.
 */
#include "crawler/app/result_list/result_menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <memory>
#include <thread>

#include "common/platform/profile.h"
#include "crawler/app/result_list/list_snapshot.h"
#include "crawler/results/export.h"
#include "crawler/store/url_store.h"
#include "tests/results/results_files.h"
#include "tests/support/program_folder.h"
#include "tests/support/qt_application.h"

using namespace sitecrawler;

namespace {

QString qs(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Members are destroyed in reverse order, so the list goes before the folder its exports are
// written to.
class ResultMenuTest : public ::testing::Test {
protected:
    // Fills the hooks but attaches nothing, so that a test can still change page or hooks before
    // it calls attach().
    void SetUp() override {
        list.setObjectName(QStringLiteral("超级列表框_采集URL"));
        list.setHeaderLabels({"序号", "链接", "收录状态", "快照", "状态码"});
        list.setRootIsDecorated(false);
        list.setGeometry(0, 80, 752, 240);
        // The hooks capture the fixture, not its values: browser_starts, answer and answer_filter
        // are read when a hook runs, so a test may set them after attach().
        hooks.open_address = [this](const QString& address) {
            opened.append(address);
            return browser_starts;
        };
        hooks.ask_save_file = [this](QWidget*, const QString& folder, const QStringList& filters,
                                     QString* selected) {
            // Grows with each dialog asked for, so an empty list proves that none was;
            // asked_filters keeps just the last call's filters.
            asked_folders.append(folder);
            asked_filters = filters;
            *selected = answer_filter.isEmpty() ? filters.value(0) : answer_filter;
            // Left empty, as it is by default, the answer stands for a cancelled dialog.
            return answer;
        };
        hooks.show_message = [this](QWidget*, const QString& text, QMessageBox::Icon) {
            messages.append(text);
        };
    }

    void attach() { attach_result_menu(&list, folder.path(), page, hooks); }
    QMenu* menu() { return list.findChild<QMenu*>(QStringLiteral("右键")); }
    // Separators count as items: 0 to 2 are the list's own, 3 is a separator, and the history
    // starts at 4.
    void trigger(int item) { menu()->actions().at(item)->trigger(); }

    void add_row(const QStringList& cells) {
        auto* item = new QTreeWidgetItem(&list, cells);
        // The constructor has already put the item into the list, so the count includes it and the
        // first row gets "1".
        item->setText(0, QString::number(list.topLevelItemCount()));
    }
    // Addresses count from 1 but list items from 0: topLevelItem(1) holds news/2.html. The cells
    // match those of result_rows(), which the export tests rely on.
    void fill(int rows) {
        for (int row = 1; row <= rows; ++row) {
            add_row({"", QStringLiteral("http://www.example.cn/news/%1.html").arg(row), "已收录",
                     "2026-12-30", "200"});
        }
    }

    TempFolder folder;
    QTreeWidget list;
    QString page = QStringLiteral("https://www.baidu.com/s");
    ResultMenuHooks hooks;
    QStringList opened;
    bool browser_starts = true;
    QStringList asked_folders;
    QStringList asked_filters;
    QStringList messages;
    QString answer;
    QString answer_filter;
};

// The three items of the list, then after a separator the two of the history, after another the
// two files for the webmaster tools and the push.
TEST_F(ResultMenuTest, MenuHasTheThreeItemsInOrderThenTheHistoryAndSiteFileItems) {
    attach();
    ASSERT_NE(menu(), nullptr);
    QStringList texts;
    for (const QAction* action : menu()->actions()) {
        texts.append(action->text());
    }
    // A separator has an empty text, hence the two "" entries. The order matters beyond looks,
    // since trigger() finds items by position.
    EXPECT_EQ(texts, QStringList({"打开当前网址", "打开百度查收录", "保存全部结果到excel", "",
                                  "导出与上次的对比", "生成报告", "", "导出死链文件", "导出sitemap",
                                  "推送未收录链接"}));
    EXPECT_TRUE(menu()->actions().at(3)->isSeparator());
    EXPECT_TRUE(menu()->actions().at(6)->isSeparator());
}

TEST_F(ResultMenuTest, RightClickShowsTheMenuAtTheMousePosition) {
    attach();
    list.show();
    const QPoint at(40, 30);
    // A scroll area gets its mouse events on the viewport, so the position is mapped from there
    // and the event is sent there.
    const QPoint global = list.viewport()->mapToGlobal(at);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, global);
    // sendEvent returns after the event is handled, so the menu must open without blocking; the
    // next check would otherwise not be reached while it is open.
    QApplication::sendEvent(list.viewport(), &click);
    ASSERT_TRUE(menu()->isVisible());
    EXPECT_EQ(menu()->pos(), global);
    menu()->hide();
}

TEST_F(ResultMenuTest, OpenActionsWithoutSelectionOrAddressDoNothing) {
    attach();
    fill(2);
    trigger(0);
    trigger(1);
    // The first two triggers had rows but no selection; this row, at index 2 after fill(2), is
    // selected but has no address.
    add_row({"", "", "", "", ""});
    list.topLevelItem(2)->setSelected(true);
    trigger(0);
    trigger(1);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ResultMenuTest, OpenActionsTakeColumnOneOfTheSelectedRow) {
    page = QStringLiteral("http://127.0.0.1:1/s");
    attach();
    fill(3);
    list.topLevelItem(1)->setSelected(true);
    trigger(0);
    trigger(1);
    // The second item joins the page, "#wd=" and the address as it stands, without escaping it.
    EXPECT_EQ(opened, QStringList({"http://www.example.cn/news/2.html",
                                   "http://127.0.0.1:1/s#wd=http://www.example.cn/news/2.html"}));
}

TEST_F(ResultMenuTest, ABrowserThatCannotStartIsToldWithTheAddress) {
    attach();
    fill(1);
    list.topLevelItem(0)->setSelected(true);
    browser_starts = false;
    trigger(0);
    EXPECT_EQ(messages, QStringList({"无法打开浏览器：http://www.example.cn/news/1.html"}));
}

// The address comes from a list cell, so one with the file: scheme must not reach open_address,
// even when its row is selected.
TEST_F(ResultMenuTest, OnlyWebAddressesAreOpenedDirectly) {
    attach();
    add_row({"", "file:///etc/passwd", "", "", ""});
    list.topLevelItem(0)->setSelected(true);
    trigger(0);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ResultMenuTest, ExportOfAnEmptyListSaysSoAndAsksForNoFile) {
    attach();
    trigger(2);
    // Runs what is still queued, so that a late dialog or second message would show up in the
    // checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(asked_folders.isEmpty());
    EXPECT_EQ(messages, QStringList({"没有可以保存的结果！"}));
    EXPECT_EQ(folder.entries(), 0u);
}

TEST_F(ResultMenuTest, ExportWritesTheListAndSaysDone) {
    attach();
    fill(3);
    // An empty cell in the second row; the reference table gets the same gap at rows[1][3].
    list.topLevelItem(1)->setText(3, "");
    answer = qs(folder / "结果.xls");
    trigger(2);
    ASSERT_TRUE(wait_for([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages, QStringList({"导出完成：" + qs(folder / "结果.xls")}));
    EXPECT_EQ(asked_folders, QStringList({qs(folder.path())}));
    EXPECT_EQ(asked_filters.value(0), QStringLiteral("文本文档（*.xls）(*.xls)"));

    // The reference skips the menu: export_table gets GBK rows directly, while the list holds
    // Unicode text. Equal files show that the menu converts the cells to the same bytes.
    std::vector<TextList> rows = result_rows(3);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        rows[row][0] = std::to_string(row + 1);
    }
    rows[1][3] = "";
    TempFolder reference;
    ASSERT_TRUE(export_table(reference / "same.xls", result_titles(), rows).ok);
    EXPECT_EQ(read_whole_file(folder / "结果.xls"), read_whole_file(reference / "same.xls"));
}

// The rows' sources (kept beside the list's columns) end the rows of a .csv file; an .xls file
// is written as without them.
TEST_F(ResultMenuTest, CsvExportEndsEachRowWithItsSourceAndXlsHasNone) {
    attach();
    fill(2);
    // Takes the list's contents, adds a column meant for files alone and puts them back.
    // file_cells runs parallel to the rows: the first has no cell there, so its .csv line ends
    // with an empty field after "200,".
    ListSnapshot contents = read_list(list);
    contents.file_titles = {"来源页"};
    contents.file_cells = {{}, {"http://www.example.cn/"}};
    show_list(list, contents, {});
    for (const char* name : {"out.csv", "out.xls"}) {
        answer = qs(folder / name);
        // Without this the second pass would stop waiting at once, on the message of the first.
        messages.clear();
        trigger(2);
        ASSERT_TRUE(wait_for([&] { return !messages.isEmpty(); })) << name;
    }
    EXPECT_EQ(
        read_whole_file(folder / "out.csv"),
        "\xEF\xBB\xBF序号,链接,收录状态,快照,状态码,来源页\r\n"
        "1,http://www.example.cn/news/1.html,已收录,2026-12-30,200,\r\n"
        "2,http://www.example.cn/news/2.html,已收录,2026-12-30,200,http://www.example.cn/\r\n");
    TempFolder reference;
    ASSERT_TRUE(export_table(reference / "same.xls", result_titles(), result_rows(2)).ok);
    EXPECT_EQ(read_whole_file(folder / "out.xls"), read_whole_file(reference / "same.xls"));
}

// The links to the run's error pages come from data.mdb of the program folder, beside the list.
TEST_F(ResultMenuTest, CsvExportWritesTheLinksToErrorPagesBesideIt) {
    const ProgramFolder program;
    // attach() names this folder as the program folder, so the database has to lie here under this
    // name.
    std::filesystem::copy_file(program.database(), folder / "data.mdb");
    {
        UrlStore store(folder / "data.mdb");
        // The ids follow the order of adding: 1 and 2 are the linking pages, 3 is the page that
        // gets status 404 and that both links point to.
        for (const char* url : {"http://a.cn/", "http://a.cn/b", "http://a.cn/gone"})
            store.queue().add_if_new(url, 1);
        store.results().set_status("http://a.cn/gone", 404);
        store.links().note(1, {{3, "旧页"_gbk, true}});
        store.links().note(2, {{3, "old"}});
    }
    attach();
    fill(1);
    answer = qs(folder / "out.csv");
    trigger(2);
    ASSERT_TRUE(wait_for([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages, QStringList({"导出完成：" + qs(folder / "out.csv")}));
    EXPECT_EQ(read_whole_file(folder / "out-links.csv"),
              "\xEF\xBB\xBF目标网址,状态码,来源页,锚文本,nofollow\r\n"
              "http://a.cn/gone,404,http://a.cn/,旧页,nofollow\r\n"
              "http://a.cn/gone,404,http://a.cn/b,old,\r\n");
}

TEST_F(ResultMenuTest, CancelledDialogStillSaysDoneAndWritesNothing) {
    attach();
    fill(1);
    trigger(2);
    // Checked without waiting: with no file to write, the message comes within trigger() itself.
    EXPECT_EQ(messages, QStringList({"导出完成"}));
    EXPECT_EQ(folder.entries(), 0u);
}

TEST_F(ResultMenuTest, FailedExportShowsTheFailureInsteadOfDone) {
    attach();
    fill(1);
    // The folder "missing" does not exist, so the file cannot be created.
    answer = qs(folder / "missing" / "out.xls");
    trigger(2);
    ASSERT_TRUE(wait_for([&] { return !messages.isEmpty(); }));
    EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("导出失败")))
        << messages.value(0).toStdString();
}

TEST_F(ResultMenuTest, NameWithoutExtensionTakesTheChosenFilters) {
    attach();
    fill(1);
    answer = qs(folder / "out");
    answer_filter = export_file_filters().value(1);
    trigger(2);
    ASSERT_TRUE(wait_for([&] { return !messages.isEmpty(); }));
    // An .xlsx file is a ZIP archive, which begins with "PK"; the second filter thus decided both
    // the name and the format.
    EXPECT_EQ(read_whole_file(folder / "out.xlsx").substr(0, 2), "PK");
}

TEST_F(ResultMenuTest, ClosingTheListDuringAnExportLeavesAWholeFile) {
    auto* closing = new QTreeWidget;
    closing->setHeaderLabels({"序号", "链接", "收录状态", "快照", "状态码"});
    // Enough rows that the export is likely still running when the list is deleted.
    for (int row = 1; row <= 20000; ++row) {
        new QTreeWidgetItem(closing, {QString::number(row), "http://www.example.cn/", "", "", ""});
    }
    answer = qs(folder / "closing.xls");
    attach_result_menu(closing, folder.path(), page, hooks);
    closing->findChild<QMenu*>(QStringLiteral("右键"))->actions().at(2)->trigger();
    delete closing; // waits for the export thread
    // Delivers whatever the thread may have queued for the deleted list; no message may come of
    // it.
    QCoreApplication::processEvents();
    const std::string file = read_whole_file(folder / "closing.xls");
    ASSERT_GE(file.size(), 4u);
    // The closing record of an .xls file, type 0x000A with length 0: its presence at the end shows
    // that the writing was not cut short.
    EXPECT_EQ(file.substr(file.size() - 4), std::string("\x0A\x00\x00\x00", 4));
    EXPECT_TRUE(messages.isEmpty()); // the window is gone: nothing to show it in
}

// A known extension stays, whatever its case and whichever filter is chosen: b.CSV is kept under
// the .xls filter. An extension such as .txt is not one of them, so the filter's is added after
// it.
TEST(ExportFileName, AppendsTheFiltersExtensionOnlyWhenMissing) {
    const QStringList filters = export_file_filters();
    EXPECT_EQ(export_file_name("/a/b.xls", filters[1]), "/a/b.xls");
    EXPECT_EQ(export_file_name("/a/b.CSV", filters[0]), "/a/b.CSV");
    EXPECT_EQ(export_file_name("/a/b", filters[0]), "/a/b.xls");
    EXPECT_EQ(export_file_name("/a/b.txt", filters[2]), "/a/b.txt.csv");
}

// The real save dialog and message box, answered as a user would.
TEST_F(ResultMenuTest, RealDialogOpensInTheProgramFolderWithTheFilters) {
    hooks = default_result_menu_hooks();
    hooks.open_address = [](const QString&) { return true; };
    attach();
    fill(2);
    QString dialog_name;
    QStringList dialog_filters;
    QString dialog_folder;
    QString box_text;
    QTimer answerer;
    // The timer also fires inside the event loop of a modal dialog, so it can answer the save
    // dialog first and the message box later, each when it is the active modal widget.
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog_name = dialog->objectName();
            dialog_filters = dialog->nameFilters();
            dialog_folder = dialog->directory().absolutePath();
            dialog->selectFile(qs(folder / "picked"));
            // accept() is protected in QFileDialog but public in QDialog, and being virtual it
            // still runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept(); // as the save button does
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box_text = box->text();
            box->accept();
        }
    });
    answerer.start(5);
    trigger(2);
    ASSERT_TRUE(wait_for([&] { return !box_text.isEmpty(); }));
    EXPECT_EQ(dialog_name, QStringLiteral("通用对话框1"));
    EXPECT_EQ(dialog_filters, export_file_filters());
    EXPECT_EQ(dialog_folder, qs(folder.path()));
    EXPECT_EQ(box_text, "导出完成：" + qs(folder / "picked.xls"));
    EXPECT_EQ(read_whole_file(folder / "picked.xls").substr(0, 2), "\x09\x08");
}

TEST(IndexQueryPage, ComesFromSetIniWithTheDefault) {
    TempFolder folder;
    const auto ini = folder / "set.ini";
    // No set.ini exists yet, so this is the default; the value written below then replaces it.
    EXPECT_EQ(load_index_query_page(ini), QStringLiteral("https://www.baidu.com/s"));
    ASSERT_TRUE(profile_write(ini, "settings", "index_query_page", "http://127.0.0.1:8080/s"));
    EXPECT_EQ(load_index_query_page(ini), QStringLiteral("http://127.0.0.1:8080/s"));
}

} // namespace
