// The window with the real crawl and analysis, on a small site served on 127.0.0.1: one start
// press crawls the site, the analysis fills the list, one more press returns to "开始采集".
#include <fstream>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "crawler/app/main_window.h"
#include "crawler/engine/search_query.h"
#include "crawler/store/url_store.h"
#include "tests/app/app_test_support.h"
#include "tests/servers/article_pages.h"
#include "tests/servers/search_engine.h"
#include "tests/servers/site_server.h"
#include "tests/support/program_folder.h"

using namespace sitecrawler;

namespace {
const QString analysing_caption = QStringLiteral("正在执行url分析..");

TEST(WindowCrawlTest, StartPressCrawlsTheSiteAndTheAnalysisFillsTheList) {
    test_application();
    ProgramFolder folder;
    const std::filesystem::path program_dir = folder.dir();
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
        return button->text() == analysing_caption && button->isEnabled() && window.run_ended();
    }));

    ASSERT_EQ(list->columnCount(), 16); // the five shown, then those of the exported files
    for (int column = 0; column < 16; ++column)
        EXPECT_EQ(list->isColumnHidden(column), column >= 5) << column;
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("链接"));
    EXPECT_EQ(list->columnWidth(1), 420);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("1"));
    // No article is collected without the index box: no folder for them.
    EXPECT_FALSE(std::filesystem::exists(program_dir / "articles"));

    button->click();
    EXPECT_EQ(button->text(), QStringLiteral("开始采集"));
    EXPECT_FALSE(window.run_active());
    EXPECT_EQ(list->topLevelItemCount(), 3); // the rows stay for the menu and the export
}

// A folder where history.mdb should be: the finished run's log names it once, with the error.
TEST(WindowCrawlTest, AHistoryThatCannotBeWrittenIsNamedOnceInTheLog) {
    test_application();
    ProgramFolder folder;
    const std::filesystem::path program_dir = folder.dir();
    std::ofstream(program_dir / "set.ini") << "[settings]\nlink_retry_wait_ms=0-0\n";
    std::filesystem::create_directory(program_dir / "history.mdb");
    SiteServer site({{"/", R"(<a href="/a.html">a</a>)"}, {"/a.html", "no links"}});

    MainWindow window(program_dir);
    window.set_stop_poll_ms(5);
    auto* button = window.findChild<QPushButton*>(QStringLiteral("按钮_开始采集"));
    window.findChild<QLineEdit*>(QStringLiteral("编辑框_待采集URL"))
        ->setText(QString::fromStdString(site.url("/")));
    button->click();
    ASSERT_TRUE(wait_for([&] {
        return button->text() == analysing_caption && button->isEnabled() && window.run_ended();
    }));
    const QString log =
        window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框_采集进度"))->toPlainText();
    EXPECT_EQ(log.count(QStringLiteral("历史记录无法写入")), 1) << log.toStdString();
    EXPECT_TRUE(
        log.contains(QStringLiteral("历史记录无法写入，本次采集未记入历史：%1（unable to open")
                         .arg(QString::fromStdString((program_dir / "history.mdb").string()))))
        << log.toStdString();
    button->click();
}

// A file where the site's article folder should be: after the pass the window shows one message
// box, titled as the window, that says how many article files could not be written and where.
TEST(WindowCrawlTest, ArticleFilesThatCannotBeWrittenAreToldOnceAfterThePass) {
    test_application();
    ProgramFolder folder;
    const std::filesystem::path program_dir = folder.dir();
    const std::filesystem::path articles = program_dir / "articles" / "127.0.0.1";
    std::filesystem::create_directories(articles.parent_path());
    std::ofstream(articles) << "a file, not a folder";
    FakeSearchEngine engine;
    engine.start();
    engine.answer_index_default(engine_pages::results_page({}));
    ArticleSite site;
    site.start();
    site.add_raw("/", R"(<a href="/a.html">a</a> <a href="/b.html">b</a> <a href="/c.html">c</a>)");
    // Two articles of one title share their file: two files in all.
    for (const auto& [path, title] :
         {std::pair{"/a.html", "标题"}, {"/b.html", "标题"}, {"/c.html", "别的"}})
        site.add(path, ArticlePage{title, {}, article_pages::chinese_prose(200)});
    std::ofstream(program_dir / "set.ini")
        << "[settings]\nlink_retry_wait_ms=0-0\nindex_wait_ms=0-0\nsearch_results_page="
        << engine.address() << "\n";

    MainWindow window(program_dir);
    window.set_stop_poll_ms(5);
    QStringList messages;
    window.set_message_hook([&](const QString& title, const QString& text) {
        messages.append(title + QLatin1Char('|') + text);
    });
    auto* button = window.findChild<QPushButton*>(QStringLiteral("按钮_开始采集"));
    window.findChild<QCheckBox*>(QStringLiteral("选择框_采集全部文章"))->click();
    window.findChild<QLineEdit*>(QStringLiteral("编辑框_待采集URL"))
        ->setText(QString::fromStdString(site.url("/")));

    button->click();
    ASSERT_TRUE(wait_for([&] {
        return button->text() == analysing_caption && button->isEnabled() && window.run_ended();
    }));
    EXPECT_EQ(messages, QStringList{window.windowTitle() +
                                    QStringLiteral("|有2个文章文件无法写入（磁盘已满或没有权限），"
                                                   "请检查文件夹：\n") +
                                    QString::fromStdString(articles.string())});
    button->click();
}

// The verification page: one message per attempt, the query address opened each time, and the
// same query sent again once the message is closed, until the engine answers it.
TEST(WindowCrawlTest, AVerificationPageIsShownUntilTheSameQueryIsAnswered) {
    test_application();
    ProgramFolder folder;
    const std::filesystem::path program_dir = folder.dir();
    FakeSearchEngine engine;
    engine.start();
    ArticleSite site;
    site.start();
    site.add_raw("/", "no links");
    engine.answer_index(site.url("/"), engine_pages::verification_page());
    std::ofstream(program_dir / "set.ini")
        << "[settings]\nlink_retry_wait_ms=0-0\nindex_wait_ms=0-0\nsearch_results_page="
        << engine.address() << "\n";
    OpenedAddresses opened;

    MainWindow window(program_dir);
    window.set_stop_poll_ms(5);
    QStringList messages;
    window.set_message_hook([&](const QString& title, const QString& text) {
        messages.append(title + QLatin1Char('|') + text.left(10));
        if (messages.size() == 2)
            engine.answer_index(site.url("/"), engine_pages::results_page({}));
    });
    auto* button = window.findChild<QPushButton*>(QStringLiteral("按钮_开始采集"));
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("超级列表框_采集URL"));
    window.findChild<QCheckBox*>(QStringLiteral("选择框_查页面收录"))->click();
    window.findChild<QLineEdit*>(QStringLiteral("编辑框_待采集URL"))
        ->setText(QString::fromStdString(site.url("/")));

    button->click();
    ASSERT_TRUE(wait_for([&] {
        return button->text() == analysing_caption && button->isEnabled() && window.run_ended();
    }));
    const QString notice = QStringLiteral("友情提示|百度可能已经出验证码");
    EXPECT_EQ(messages, (QStringList{notice, notice}));
    ASSERT_TRUE(wait_for([&] { return opened.urls.size() == 2; }));
    const QUrl query(
        QString::fromStdString(engine.address() + "/s?wd=" + url_percent_encode(site.url("/"))));
    EXPECT_EQ(opened.urls, (QList<QUrl>{query, query}));
    EXPECT_EQ(engine.index_queries().size(), 3u);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("否"));
    button->click();
}

// An engine pattern of set.ini that does not compile refuses the run before anything is touched.
TEST(WindowCrawlTest, ABadEnginePatternRefusesTheRun) {
    test_application();
    ProgramFolder folder;
    std::ofstream(folder.dir() / "set.ini") << "[engine]\nhighlight=<em>(.*?</em>\n";
    MainWindow window(folder.dir());
    QStringList messages;
    window.set_message_hook([&](const QString&, const QString& text) { messages.append(text); });
    window.findChild<QCheckBox*>(QStringLiteral("选择框_查页面收录"))->click();
    window.findChild<QLineEdit*>(QStringLiteral("编辑框_待采集URL"))
        ->setText(QStringLiteral("http://127.0.0.1:1/"));
    auto* button = window.findChild<QPushButton*>(QStringLiteral("按钮_开始采集"));
    button->click();
    EXPECT_EQ(messages,
              QStringList{QStringLiteral(
                  "set.ini中[engine]的highlight不是有效的正则表达式，请改正后再开始采集！")});
    EXPECT_EQ(button->text(), QStringLiteral("开始采集"));
    EXPECT_FALSE(window.run_active());
}
// The query budget: malformed, it refuses the run with its message; spent, the queries wait with
// "查询已达上限，HH:MM继续" in the caption, and the press that stops the analysis ends the wait.
TEST(WindowCrawlTest, TheBudgetWaitIsShownAndThePressEndsIt) {
    test_application();
    ProgramFolder folder;
    FakeSearchEngine engine;
    engine.start();
    engine.answer_index_default(engine_pages::results_page({}));
    SiteServer site({{"/", R"(<a href="/a.html">a</a>)"}, {"/a.html", "no links"}});
    auto write_settings = [&](const char* budget) {
        std::ofstream(folder.dir() / "set.ini")
            << "[settings]\nlink_retry_wait_ms=0-0\nindex_wait_ms=0-0\nquery_budget=" << budget
            << "\nsearch_results_page=" << engine.address() << "\n";
    };
    write_settings("1/3600,");
    MainWindow window(folder.dir());
    window.set_stop_poll_ms(5);
    QStringList messages;
    window.set_message_hook([&](const QString&, const QString& text) { messages.append(text); });
    window.findChild<QCheckBox*>(QStringLiteral("选择框_查页面收录"))->click();
    window.findChild<QLineEdit*>(QStringLiteral("编辑框_待采集URL"))
        ->setText(QString::fromStdString(site.url("/")));
    auto* button = window.findChild<QPushButton*>(QStringLiteral("按钮_开始采集"));
    auto* caption = window.findChild<QLabel*>(QStringLiteral("标签_线程停止提示"));
    button->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("set.ini中[settings]的query_budget格式不对")))
        << messages[0].toStdString();
    EXPECT_FALSE(window.run_active());

    write_settings("1/3600");
    button->click();
    ASSERT_TRUE(wait_for([&] {
        return caption->text().startsWith(QStringLiteral("查询已达上限，")) &&
               button->text() == analysing_caption && button->isEnabled();
    }));
    EXPECT_TRUE(caption->text().endsWith(QStringLiteral("继续"))) << caption->text().toStdString();
    EXPECT_EQ(engine.index_queries().size(), 1u);
    button->click(); // returns when the analysis has stopped
    EXPECT_EQ(button->text(), QStringLiteral("开始采集"));
    EXPECT_FALSE(window.run_active());
    EXPECT_EQ(engine.index_queries().size(), 1u);
}

// An unfinished run of the same input: the start press asks; Yes continues it with its options
// (shown in the boxes), No starts over with the boxes as they are. Another input is not asked.
TEST(WindowCrawlTest, AnUnfinishedRunOfTheSameInputIsContinuedWhenTheUserSaysSo) {
    test_application();
    ProgramFolder folder;
    const std::filesystem::path program_dir = folder.dir();
    std::ofstream(program_dir / "set.ini") << "[settings]\nlink_retry_wait_ms=0-0\n";
    SiteServer site({{"/", R"(<a href="/a.html">a</a>)"}, {"/a.html", "no links"}});
    const Text input = site.url("/");
    auto leave_unfinished_run = [&] {
        UrlStore(folder.database())
            .journal()
            .record_run({.input = input,
                         .site_host = "127.0.0.1",
                         .options = {.check_status = true},
                         .page_in_hand = input});
    };

    MainWindow window(program_dir);
    window.set_stop_poll_ms(5);
    QStringList questions;
    bool answer = false;
    window.set_question_hook([&](const QString&, const QString& text) {
        questions.append(text);
        return answer;
    });
    auto* button = window.findChild<QPushButton*>(QStringLiteral("按钮_开始采集"));
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("超级列表框_采集URL"));
    auto* status_box = window.findChild<QCheckBox*>(QStringLiteral("选择框_查页面状态"));
    auto* url_edit = window.findChild<QLineEdit*>(QStringLiteral("编辑框_待采集URL"));
    auto run_to_the_list = [&] {
        button->click();
        ASSERT_TRUE(wait_for([&] {
            return button->text() == analysing_caption && button->isEnabled() && window.run_ended();
        }));
        button->click();
    };

    url_edit->setText(QString::fromStdString(site.url("/a.html")));
    leave_unfinished_run();
    run_to_the_list();
    EXPECT_TRUE(questions.empty()); // another input

    url_edit->setText(QString::fromStdString(input));
    leave_unfinished_run();
    run_to_the_list();
    EXPECT_EQ(questions, QStringList{QStringLiteral("上次的采集还没有完成，是否继续？")});
    EXPECT_FALSE(status_box->isChecked());
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(4), QString()); // no status asked

    answer = true;
    leave_unfinished_run();
    run_to_the_list();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(status_box->isChecked());
    ASSERT_EQ(list->topLevelItemCount(), 2); // the table as the last run left it
    EXPECT_EQ(list->topLevelItem(1)->text(4), QStringLiteral("200"));
    EXPECT_EQ(UrlStore(folder.database()).journal().recorded_run()->phase, RecordedPhase::listed);

    // The same input written without its scheme and "/" is the same run.
    answer = false;
    url_edit->setText(QStringLiteral("127.0.0.1:%1").arg(site.port()));
    leave_unfinished_run();
    run_to_the_list();
    EXPECT_EQ(questions.size(), 3);
}
} // namespace

namespace {
// A press during the analysis ends it after the row in hand and leaves the run to be continued:
// the next start press asks, and Yes analyses only the rows left. The log of the finished run
// ends with the summary line, which the notification area shows too.
TEST(WindowCrawlTest, TheAnalysisStopsOnAPressAndIsContinuedOnTheNextStart) {
    test_application();
    ProgramFolder folder;
    const std::filesystem::path program_dir = folder.dir();
    FakeSearchEngine engine;
    engine.start();
    engine.answer_index_default(engine_pages::results_page({}));
    SiteServer site({{"/", R"(<a href="/a.html">a</a> <a href="/b.html">b</a>)"},
                     {"/a.html", "no links"},
                     {"/b.html", "no links"}});
    auto write_settings = [&](const char* index_wait) {
        std::ofstream(program_dir / "set.ini")
            << "[settings]\nlink_retry_wait_ms=0-0\nindex_wait_ms=" << index_wait
            << "\nsearch_results_page=" << engine.address() << "\n";
    };
    write_settings("600000-600000"); // the pause after the first query: only the stop ends it

    MainWindow window(program_dir);
    window.set_stop_poll_ms(5);
    window.set_tray_check([] { return true; });
    QStringList questions, notices;
    window.set_question_hook([&](const QString&, const QString& text) {
        questions.append(text);
        return true;
    });
    window.set_tray_notice_hook(
        [&](const QString& title, const QString& text) { notices.append(title + "|" + text); });
    auto* button = window.findChild<QPushButton*>(QStringLiteral("按钮_开始采集"));
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("超级列表框_采集URL"));
    auto* log = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框_采集进度"));
    window.findChild<QCheckBox*>(QStringLiteral("选择框_查页面收录"))->click();
    window.findChild<QLineEdit*>(QStringLiteral("编辑框_待采集URL"))
        ->setText(QString::fromStdString(site.url("/")));

    // Stopped in the pause after the query of row `rows`: the rows before it and it are done.
    auto stop_after_row = [&](std::size_t rows) {
        button->click();
        ASSERT_TRUE(wait_for([&] {
            return engine.index_queries().size() == rows && button->text() == analysing_caption &&
                   button->isEnabled();
        }));
        button->click(); // returns when the analysis has stopped
        EXPECT_EQ(button->text(), QStringLiteral("开始采集"));
        EXPECT_FALSE(window.run_active());
        EXPECT_EQ(engine.index_queries().size(), rows);
        EXPECT_TRUE(log->toPlainText().endsWith(
            QStringLiteral("分析已停止，再次开始采集同一网址时可以继续\n")));
        EXPECT_TRUE(notices.isEmpty());
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->topLevelItem(int(rows) - 1)->text(2), QStringLiteral("否")); // in hand
        EXPECT_EQ(list->topLevelItem(int(rows))->text(2), QString());
        EXPECT_EQ(UrlStore(folder.database()).journal().recorded_run()->phase,
                  RecordedPhase::analysing);
    };
    stop_after_row(1);
    EXPECT_TRUE(questions.isEmpty());
    stop_after_row(2); // a continued analysis stops as well
    EXPECT_EQ(questions, QStringList{QStringLiteral("上次的采集还没有完成，是否继续？")});

    write_settings("0-0");
    button->click();
    ASSERT_TRUE(wait_for([&] {
        return button->text() == analysing_caption && button->isEnabled() && window.run_ended();
    }));
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(engine.index_queries().size(), 3u); // the row left
    button->click(); // the run's last events have landed when it returns
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(2)->text(2), QStringLiteral("否"));
    EXPECT_EQ(UrlStore(folder.database()).journal().recorded_run()->phase, RecordedPhase::listed);
    const QString summary = log->toPlainText().section(QLatin1Char('\n'), -2, -2);
    EXPECT_TRUE(log->toPlainText().endsWith(summary + "\n"));
    EXPECT_TRUE(summary.startsWith(
        QStringLiteral("共3个URL，已收录0个，未收录3个，查询失败0个，写入文章0篇，用时")))
        << summary.toStdString();
    EXPECT_EQ(notices, QStringList{window.windowTitle() + "|" + summary});
}
} // namespace

namespace {
// The result menu's 导入URL列表检查, through the real open dialog: the file's URLs are the rows,
// none of their links is fetched, the file's bad lines stand in the log once each, and the input
// stays as it was.
TEST(WindowCrawlTest, AUrlListChosenInTheResultMenuIsCheckedWithoutFollowingLinks) {
    test_application();
    ProgramFolder folder;
    const std::filesystem::path program_dir = folder.dir();
    std::ofstream(program_dir / "set.ini") << "[settings]\nlink_retry_wait_ms=0-0\n";
    SiteServer site({{"/", R"(<a href="/a.html">a</a> <a href="/b.html">b</a>)"},
                     {"/a.html", R"(<a href="/c.html">c</a>)"},
                     {"/b.html", "no links"},
                     {"/c.html", "no links"}});
    const std::filesystem::path file = program_dir / "网址.txt";
    std::ofstream(file, std::ios::binary) << "# 每周检查\n" + site.url("/") + "\nnot a url\n" +
                                                 site.url("/a.html") + "\n" + site.url("/") + "\n";

    MainWindow window(program_dir);
    window.set_stop_poll_ms(5);
    auto* button = window.findChild<QPushButton*>(QStringLiteral("按钮_开始采集"));
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("超级列表框_采集URL"));
    auto* log = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框_采集进度"));
    auto* url_edit = window.findChild<QLineEdit*>(QStringLiteral("编辑框_待采集URL"));
    url_edit->setText(QStringLiteral("example.test"));
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialog->selectFile(QString::fromStdU16String(file.u16string()));
            static_cast<QDialog*>(dialog)->accept();
        }
    });
    answerer.start(5);
    QAction* item = nullptr;
    for (QAction* action : list->findChild<QMenu*>(QStringLiteral("右键"))->actions())
        if (action->text() == QStringLiteral("导入URL列表检查"))
            item = action;
    ASSERT_NE(item, nullptr);

    item->trigger();
    EXPECT_EQ(button->text(), QStringLiteral("停止采集"));
    EXPECT_FALSE(item->isEnabled()); // not while a run goes
    ASSERT_TRUE(wait_for([&] {
        return button->text() == analysing_caption && button->isEnabled() && window.run_ended();
    }));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QString::fromStdString(site.url("/")));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QString::fromStdString(site.url("/a.html")));
    EXPECT_EQ(site.requested(), (std::vector<std::string>{"/robots.txt", "/", "/a.html"}));
    const QString text = log->toPlainText();
    EXPECT_EQ(text.count(QStringLiteral("URL列表第3行不是http或https网址：not a url")), 1)
        << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("URL列表第5行重复：")), 1) << text.toStdString();
    EXPECT_EQ(url_edit->text(), QStringLiteral("example.test"));

    button->click(); // the press after the run, whatever the input
    EXPECT_EQ(button->text(), QStringLiteral("开始采集"));
    EXPECT_TRUE(item->isEnabled());
}
} // namespace
