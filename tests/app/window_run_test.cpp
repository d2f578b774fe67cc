// The start/stop toggle of the main window, the input check, Enter, the option rules, closing
// during a run and minimising, driven on the real window with a crawl that the test holds.
#include <ostream>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "crawler/app/settings_io.h"
#include "tests/app/app_test_support.h"

using namespace sitecrawler;

namespace {
// Drives the main window through starting, stopping and closing with a fake crawl whose progress
// the tests control by flags. A press that stops a run blocks in a wait that keeps handling
// events, so the tests look at the window from timers that fire inside that wait, and release the
// crawl from there as well. Where a test needs a running crawl, it first waits until the crawl
// reports itself busy. The remaining tests cover refused input, the rules between the option boxes
// and hiding to the notification area.
const QString start_caption = QStringLiteral("开始采集");
const QString crawling_caption = QStringLiteral("停止采集");
const QString analysing_caption = QStringLiteral("正在执行url分析..");

// What the window shows at one moment inside a wait. The defaults differ from the state of a
// stopping window, so a callback that did not run makes the checks fail.
struct Sample {
    QString caption;
    QString label;
    bool enabled = true;
    RunPhase phase = RunPhase::idle;
};

void click_start(WindowFixture& fixture) {
    fixture.control<QPushButton>("按钮_开始采集")->click();
}

// Runs `during` once the window thread is inside the wait that follows `press`.
template <class During> void while_waiting(During during, const std::function<void()>& press) {
    // Queued before the press and run by the event loop inside it. `press` therefore has to handle
    // events before it returns; otherwise the sample keeps its defaults.
    QTimer::singleShot(0, during);
    press();
}

TEST(StartStopTest, StartShowsStopCaptionClearsListAndLogAndStartsTheRun) {
    WindowFixture fixture;
    // The constructor adds the item to the list, which then owns it.
    new QTreeWidgetItem(fixture.control<QTreeWidget>("超级列表框_采集URL"), {"old row"});
    fixture.control<QPlainTextEdit>("编辑框_采集进度")->setPlainText("old log");
    fixture.type_url("example.test");

    click_start(fixture);

    EXPECT_EQ(fixture.caption(), crawling_caption);
    EXPECT_EQ(fixture.window().run_phase(), RunPhase::crawling);
    EXPECT_EQ(fixture.control<QTreeWidget>("超级列表框_采集URL")->topLevelItemCount(), 0);
    EXPECT_TRUE(fixture.control<QPlainTextEdit>("编辑框_采集进度")->toPlainText().isEmpty());
    EXPECT_TRUE(fixture.window().run_active());
    EXPECT_EQ(fixture.crawl->prepared_input, QStringLiteral("example.test"));
    // The run goes on after the click has returned, so its count needs a wait, while the checks
    // above hold at once.
    EXPECT_TRUE(wait_for([&] { return fixture.crawl->runs == 1; }));
}

TEST(StartStopTest, DatabaseThatFailsAtTheStartIsReportedAndNoRunStarts) {
    WindowFixture fixture;
    fixture.crawl->database_fails = true;
    fixture.type_url("example.test");

    click_start(fixture);

    // The message hook records each message as window title, a bar and the text.
    EXPECT_EQ(fixture.messages, QStringList{fixture.window().windowTitle() + "|数据库打开失败！"});
    EXPECT_EQ(fixture.caption(), start_caption);
    EXPECT_FALSE(fixture.window().run_active());
    EXPECT_EQ(fixture.crawl->runs, 0);
}

TEST(StartStopTest, StopPressWaitsWithItsCaptionsThenReturnsToStart) {
    WindowFixture fixture;
    // Holds the crawl, so that it cannot end before the stop press.
    fixture.crawl->proceed = false;
    fixture.type_url("example.test");
    click_start(fixture);
    // Without this wait the press could come before the crawl is under way, and there would be
    // nothing to wait for.
    ASSERT_TRUE(wait_for([&] { return fixture.window().run_state().crawl_busy == 1; }));

    Sample during;
    while_waiting(
        [&] {
            during = {fixture.caption(), fixture.stop_label(), fixture.button_enabled(),
                      fixture.window().run_phase()};
            // Releases the crawl from inside the wait. The press below returns only after the run
            // has ended, so nothing after it could do this.
            fixture.crawl->proceed = true;
        },
        [&] { click_start(fixture); });

    EXPECT_EQ(during.caption, QStringLiteral("正在停止采集..."));
    EXPECT_EQ(during.phase, RunPhase::stopping);
    EXPECT_EQ(during.label,
              QStringLiteral(
                  "正在对采集到的url进行分析收录、快照、采集文章、原创度等，需要耐心等待一下"));
    EXPECT_FALSE(during.enabled);
    // The press has returned, so the wait is over and the window must already be back at its start
    // state without further events.
    EXPECT_EQ(fixture.caption(), start_caption);
    EXPECT_TRUE(fixture.stop_label().isEmpty());
    EXPECT_TRUE(fixture.button_enabled());
    EXPECT_FALSE(fixture.window().run_active());
}

TEST(StartStopTest, StopWaitsForTheAnalysisToFinish) {
    WindowFixture fixture;
    fixture.crawl->finish_analysis = false;
    fixture.type_url("example.test");
    click_start(fixture);

    QString seen_while_analysing;
    // A repeating timer is used because the analysis caption appears at some point during the
    // wait, and a single shot could fire too early.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Acts on the first sighting only. Letting the analysis finish here is what allows the
        // press below to return.
        if (fixture.caption() == analysing_caption && seen_while_analysing.isEmpty()) {
            seen_while_analysing = fixture.caption();
            fixture.crawl->finish_analysis = true;
        }
    });
    poll.start(1);
    click_start(fixture);

    EXPECT_EQ(seen_while_analysing, analysing_caption);
    EXPECT_EQ(fixture.caption(), start_caption);
    EXPECT_FALSE(fixture.window().run_active());
}

// The stop press of the crawl waits for the analysis; a second press, once the analysis runs,
// stops it too, with its own hint.
TEST(StartStopTest, APressDuringTheAnalysisStopsIt) {
    WindowFixture fixture;
    // Stays false to the end of this test, so the second press is what ends the analysis.
    fixture.crawl->finish_analysis = false;
    fixture.type_url("example.test");
    click_start(fixture);

    Sample analysing, stopping;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Once `analysing` is filled the handler does nothing more, so the second press is made
        // exactly once.
        if (fixture.caption() != analysing_caption || !analysing.caption.isEmpty())
            return;
        analysing = {fixture.caption(), fixture.stop_label(), fixture.button_enabled(),
                     fixture.window().run_phase()};
        // This press runs inside the wait of the first one. It only asks for the stop and returns,
        // so the next sample sees the window still stopping.
        click_start(fixture);
        stopping = {fixture.caption(), fixture.stop_label(), fixture.button_enabled(),
                    fixture.window().run_phase()};
    });
    poll.start(1);
    click_start(fixture);

    EXPECT_TRUE(analysing.enabled);
    EXPECT_EQ(analysing.phase, RunPhase::analysing);
    EXPECT_EQ(stopping.caption, QStringLiteral("正在停止采集..."));
    EXPECT_EQ(stopping.label,
              QStringLiteral("正在停止分析，当前网址分析完后停止，需要耐心等待一下"));
    EXPECT_FALSE(stopping.enabled);
    EXPECT_TRUE(fixture.window().run_state().analysis_stop_requested);
    EXPECT_EQ(fixture.caption(), start_caption);
    EXPECT_TRUE(fixture.stop_label().isEmpty());
    EXPECT_FALSE(fixture.window().run_active());
    // The log must end with this line, which tells the user that the analysis was cut short and
    // can be continued.
    EXPECT_TRUE(fixture.control<QPlainTextEdit>("编辑框_采集进度")
                    ->toPlainText()
                    .endsWith(QStringLiteral("分析已停止，再次开始采集同一网址时可以继续\n")));
}

TEST(StartStopTest, RunThatEndedByItselfNeedsOnePressBackToStart) {
    WindowFixture fixture;
    fixture.crawl->end_by_itself = true;
    fixture.type_url("example.test");
    click_start(fixture);
    // Waits for all three signs, because a busy count of 0 also holds before the crawl begins. The
    // window then stays in the analysing phase until the button is pressed.
    ASSERT_TRUE(wait_for([&] {
        return fixture.caption() == analysing_caption && fixture.button_enabled() &&
               fixture.window().run_state().crawl_busy == 0;
    }));
    EXPECT_EQ(fixture.window().run_phase(), RunPhase::analysing);

    click_start(fixture);

    EXPECT_EQ(fixture.caption(), start_caption);
    EXPECT_EQ(fixture.window().run_phase(), RunPhase::idle);
    EXPECT_FALSE(fixture.window().run_active());
    EXPECT_EQ(fixture.crawl->runs, 1); // no second run was started
}

TEST(StartStopTest, EnterInTheInputStarts) {
    WindowFixture fixture;
    fixture.type_url("example.test");
    QTest::keyClick(fixture.control<QLineEdit>("编辑框_待采集URL"), Qt::Key_Return);
    EXPECT_EQ(fixture.caption(), crawling_caption);
    EXPECT_TRUE(fixture.window().run_active());
}

// The parameter is the typed input in UTF-8.
class RefusedInputTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedInputTest, ShowsTheMessageAndStartsNothing) {
    WindowFixture fixture;
    fixture.window().show();
    fixture.type_url(QString::fromUtf8(GetParam()));
    click_start(fixture);
    ASSERT_EQ(fixture.messages.size(), 1);
    // Only the end is compared, so the window title in front of the bar does not matter here.
    EXPECT_TRUE(fixture.messages[0].endsWith(QStringLiteral("|请输入域名或者URL")));
    EXPECT_EQ(fixture.caption(), start_caption);
    EXPECT_FALSE(fixture.window().run_active());
    // focusWidget() names the child that focus was given to, even if the window itself is not
    // active, so this does not depend on the desktop.
    EXPECT_EQ(fixture.window().focusWidget(), fixture.control<QLineEdit>("编辑框_待采集URL"));
}

// Covers nothing at all and input made of dots only, neither of which names a host.
INSTANTIATE_TEST_SUITE_P(StartStop, RefusedInputTest, ::testing::Values("", "..", "."));

TEST(StartStopTest, RealMessageBoxIsShownAndAnswered) {
    WindowFixture fixture;
    // An empty hook makes the window show its real message box instead of passing the text to the
    // fixture.
    fixture.window().set_message_hook({});
    QString shown;
    // Queued before the press, since the box blocks it; the shot fires in the box's own event
    // loop. Closing the box there is what lets the press return.
    QTimer::singleShot(0, [&] {
        if (auto* box = QApplication::activeModalWidget()) {
            // Qt gives the text label of its message box this object name.
            shown = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            box->close();
        }
    });
    click_start(fixture);
    EXPECT_EQ(shown, QStringLiteral("请输入域名或者URL"));
}

TEST(CloseTest, ClosingDuringARunForceStopsSavesAndWaits) {
    WindowFixture fixture;
    // Both the crawl and the analysis are held and neither is released later, so only the closing
    // itself can end the run.
    fixture.crawl->proceed = false;
    fixture.crawl->finish_analysis = false;
    fixture.crawl->message_at_end = true;
    fixture.type_url("example.test");
    click_start(fixture);
    ASSERT_TRUE(wait_for([&] { return fixture.window().run_state().crawl_busy == 1; }));
    fixture.control<QPlainTextEdit>("编辑框_采集进度")->setPlainText("log line");

    Sample during;
    bool saved_before_wait = false;
    while_waiting(
        [&] {
            during = {fixture.caption(), fixture.stop_label(), fixture.button_enabled(),
                      fixture.window().run_phase()};
            // Sampled inside the wait, which shows that the settings are written before the
            // threads are waited for and not after.
            saved_before_wait = std::filesystem::exists(fixture.program_dir() / "set.ini");
        },
        [&] { fixture.window().close(); });

    EXPECT_EQ(during.caption, QStringLiteral("正在强制停止"));
    EXPECT_EQ(during.phase, RunPhase::closing);
    EXPECT_EQ(during.label, QStringLiteral("强制停止线程需要耐心等待一下"));
    EXPECT_FALSE(during.enabled);
    EXPECT_TRUE(saved_before_wait);
    EXPECT_TRUE(fixture.crawl->saw_closing);
    // The closing also breaks into a wait of the crawl, so the window does not have to sit it out.
    EXPECT_TRUE(fixture.crawl->saw_wait_interrupted);
    EXPECT_FALSE(fixture.window().run_active());
    EXPECT_EQ(fixture.caption(), start_caption);
    EXPECT_TRUE(fixture.control<QPlainTextEdit>("编辑框_采集进度")->toPlainText().isEmpty());
    EXPECT_TRUE(fixture.messages.isEmpty()); // a closing window asks nothing

    // A second window on the same folder proves that the saved file can be read back and holds the
    // typed address.
    MainWindow& reopened = fixture.open_window();
    load_settings(reopened, reopened.settings_file());
    EXPECT_EQ(fixture.control<QLineEdit>("编辑框_待采集URL")->text(),
              QStringLiteral("example.test"));
}

TEST(CloseTest, DestroyingTheWindowDuringARunEndsTheRun) {
    WindowFixture fixture;
    fixture.crawl->proceed = false;
    fixture.crawl->finish_analysis = false;
    fixture.type_url("example.test");
    click_start(fixture);
    ASSERT_TRUE(wait_for([&] { return fixture.window().run_state().crawl_busy == 1; }));
    fixture.open_window(); // closes and destroys the first window
    // The flag belongs to the fixture's crawl, so it can still be read after the window is gone.
    EXPECT_TRUE(fixture.crawl->saw_closing);
}

// Option rules: which box is clicked, the states before, the states after.
struct CheckCase {
    // The object name of the box to click.
    const char* clicked;
    bool index_before, unindexed_before, all_before;
    bool index_after, unindexed_after, all_after;
};

// Found by GoogleTest through the argument's namespace, so a failing case is printed by name and
// states instead of as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.clicked << ' ' << c.index_before << c.unindexed_before << c.all_before;
}

class CheckRuleTest : public ::testing::TestWithParam<CheckCase> {};

// Switching a collect option on clears the other one and switches the index query on: from index
// and unindexed checked, a click on the 全部 box leaves index and all. Switching one off changes
// nothing else, and clearing the index query leaves the collect option as it is.
TEST_P(CheckRuleTest, CollectOptionsExcludeEachOtherAndNeedTheIndexQuery) {
    WindowFixture fixture;
    const CheckCase& c = GetParam();
    auto* index = fixture.control<QCheckBox>("选择框_查页面收录");
    auto* unindexed = fixture.control<QCheckBox>("选择框_采集未收录文章");
    auto* all = fixture.control<QCheckBox>("选择框_采集全部文章");
    // setChecked() does not emit clicked, while click() below does, as a user's click would.
    index->setChecked(c.index_before);
    unindexed->setChecked(c.unindexed_before);
    all->setChecked(c.all_before);

    fixture.control<QCheckBox>(c.clicked)->click();

    EXPECT_EQ(index->isChecked(), c.index_after);
    EXPECT_EQ(unindexed->isChecked(), c.unindexed_after);
    EXPECT_EQ(all->isChecked(), c.all_after);
    // The options published to a run must agree with the boxes, so both are compared after the
    // click.
    const RunOptions published = fixture.window().run_state().options.current();
    EXPECT_EQ(published.check_index, c.index_after);
    EXPECT_EQ(published.collect_unindexed, c.unindexed_after);
    EXPECT_EQ(published.collect_all, c.all_after);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(MainWindow, CheckRuleTest, ::testing::Values(
    CheckCase{"选择框_采集全部文章",   false, false, false,  true,  false, true},
    CheckCase{"选择框_采集全部文章",   true,  true,  false,  true,  false, true},
    CheckCase{"选择框_采集未收录文章", false, false, true,   true,  true,  false},
    CheckCase{"选择框_采集全部文章",   false, false, true,   false, false, false},
    CheckCase{"选择框_采集未收录文章", true,  true,  false,  true,  false, false},
    CheckCase{"选择框_采集未收录文章", false, true,  false,  false, false, false},
    CheckCase{"选择框_查页面收录",     true,  false, true,   false, false, true}));
// clang-format on

TEST(TrayTest, WithoutNotificationAreaMinimisingKeepsTheWindowMinimised) {
    WindowFixture fixture;
    MainWindow& window = fixture.window();
    window.show();
    window.showMinimized();
    // A fixed wait, because the test looks for something that must not happen: hiding would come
    // only after events are handled.
    QTest::qWait(20);
    EXPECT_TRUE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST(TrayTest, WithNotificationAreaMinimisingHidesAndOneClickBringsItBack) {
    WindowFixture fixture;
    MainWindow& window = fixture.window();
    // Stands in for the desktop's answer, so the test does not need a real notification area.
    window.set_tray_check([] { return true; });
    window.show();
    window.showMinimized();
    // Hiding follows after showMinimized() has returned, so it has to be waited for.
    ASSERT_TRUE(wait_for([&] { return window.isHidden(); }));
    auto* icon = window.findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->toolTip(), QStringLiteral("点击打开！"));

    // Trigger is Qt's reason for a single click on the icon; the handler is called directly, as no
    // real icon can be clicked here.
    window.on_tray_activated(QSystemTrayIcon::Trigger);

    EXPECT_TRUE(window.isVisible());
    // Being visible is not enough: a window shown again could still be minimised.
    EXPECT_FALSE(window.isMinimized());
}
} // namespace
