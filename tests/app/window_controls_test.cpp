// The main window's controls as its table gives them, and its start-up.
#include <filesystem>
#include <fstream>
#include <ostream>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "common/platform/instance_lock.h"
#include "crawler/app/start_up.h"
#include "tests/app/app_test_support.h"
#include "tests/servers/lock_holder.h"
#include "tests/servers/site_server.h"
#include "tests/support/files.h"

using namespace sitecrawler;

namespace {
// The start-up with the folder's lock taken for it, as run_window takes it.
StartUp start_up_locked(MainWindow& window) {
    // The lock is local to this helper and ends with it. Tests that look at the lock after the
    // start-up, or need it refused, make their own and call start_up directly.
    InstanceLock lock(window.program_dir());
    return start_up(window, lock);
}

// One row of the window's table: the control's name, its Qt class, its place within the window and
// its opening text. A null text means that the text is not compared, while "" demands an empty
// one.
struct ControlCase {
    const char* name;
    const char* kind;
    QRect geometry;
    const char* text;
};

// Names the control in the test output; it must stay in the namespace of ControlCase for
// GoogleTest to find it.
void PrintTo(const ControlCase& c, std::ostream* out) {
    *out << c.name;
}

// Tries the widget classes in turn, as they share no text accessor. QPushButton and QCheckBox both
// go through QAbstractButton.
QString text_of(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return line->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* box = qobject_cast<QPlainTextEdit*>(control))
        return box->toPlainText();
    // A control of another class, such as the QTreeWidget, ends here with a null QString, which
    // compares equal to the "" of its row.
    return {};
}

// clang-format off
const ControlCase control_cases[] = {
    {"标签1", "QLabel", {0, 11, 104, 32}, "输入域名或者网址"},
    {"编辑框_待采集URL", "QLineEdit", {104, 11, 232, 32}, ""},
    {"按钮_开始采集", "QPushButton", {339, 11, 117, 32}, "开始采集"},
    {"选择框_查页面收录", "QCheckBox", {456, 16, 96, 24}, "查询页面收录"},
    {"选择框_查页面状态", "QCheckBox", {552, 16, 96, 24}, "查询页面状态"},
    {"选择框_采集未收录文章", "QCheckBox", {648, 16, 104, 24}, "采集未收录文章"},
    {"标签3", "QLabel", {0, 48, 448, 24},
     "人人都会用：输入域名，即可采集全站，未收录文章，原创度识别！让SEO更简单"},
    {"选择框_采集全部文章", "QCheckBox", {456, 48, 96, 24}, "采集全部文章"},
    {"选择框_判断原创度", "QCheckBox", {552, 48, 80, 24}, "判断原创度"},
    {"标签2", "QLabel", {640, 48, 72, 24}, "文章字数至少"},
    {"编辑框_文章字数至少", "QLineEdit", {712, 48, 35, 24}, ""},
    {"超级列表框_采集URL", "QTreeWidget", {0, 80, 752, 240}, ""},
    {"编辑框_采集进度", "QPlainTextEdit", {0, 320, 752, 96}, ""},
    {"标签_正在采集", "QLabel", {0, 416, 336, 24}, ""},
    {"标签_待采集", "QLabel", {336, 416, 176, 24}, ""},
    {"选择框_开启进度显示", "QCheckBox", {664, 424, 96, 24}, "开启进度显示"},
    {"标签4", "QLabel", {0, 440, 128, 24}, "更多精品SEO思维与工具"},
    {"标签5", "QLabel", {136, 440, 496, 24},
     "如果勾选了查收录、检查原创度，为了防止百度出验证码，程序会自动调控时间，适合挂机！"},
    {"超级链接框1", "QLabel", {-8, 464, 112, 24}, nullptr},
    {"标签_线程停止提示", "QLabel", {136, 464, 616, 24}, ""},
    {"超文本浏览框1", "QTextBrowser", {8, 494, 751, 117}, nullptr},
};
// clang-format on

class ControlTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlTest, HasItsKindPlaceSizeAndInitialText) {
    WindowFixture fixture;
    const ControlCase& expected = GetParam();
    QWidget* control = fixture.control<QWidget>(expected.name);
    // ASSERT, because the lines below dereference the pointer.
    ASSERT_NE(control, nullptr) << expected.name;
    // Being a direct child of the window makes geometry() relative to the window, which is what
    // the table's rectangles mean.
    EXPECT_EQ(control->parentWidget(), &fixture.window());
    // className() gives the class the object really has, so a QCheckBox does not pass for a
    // QPushButton though both are buttons. STREQ compares the characters, not the pointers.
    EXPECT_STREQ(control->metaObject()->className(), expected.kind);
    EXPECT_EQ(control->geometry(), expected.geometry);
    if (expected.text) {
        EXPECT_EQ(text_of(control), QString::fromUtf8(expected.text));
    }
}

// Makes one test of each row. The same table serves again below to check that the controls return
// to their places.
INSTANTIATE_TEST_SUITE_P(MainWindow, ControlTest, ::testing::ValuesIn(control_cases));

TEST(MainWindowTest, OpensAtItsPlaceWithItsTitle) {
    WindowFixture fixture;
    MainWindow& window = fixture.window();
    EXPECT_EQ(window.geometry(), QRect(50, 50, 780, 673));
    // The smallest size is the opening size, so the window can grow but not shrink below the
    // layout of the table.
    EXPECT_EQ(window.minimumSize(), QSize(780, 673));
    EXPECT_GT(window.maximumWidth(), 780);
    EXPECT_GT(window.maximumHeight(), 673);
    // The title before start-up, still without the version that start_up adds to it.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zorvan文章采集工具"));
}

// A larger window: the list takes the room, the controls below it move down (the wide ones grow
// to the right edge), the controls above it stay; back at the opening size all are in place.
TEST(MainWindowTest, ALargerWindowGivesTheListTheRoom) {
    WindowFixture fixture;
    MainWindow& window = fixture.window();
    // Qt holds back the resize event of a hidden widget until it is shown, so the window has to be
    // visible for the controls to follow the resize at once.
    window.show();
    // The growth is kept apart from the opening size here and in the rectangles below, so each one
    // reads as its old place plus 300 or 200. The list becomes 240 + 200 = 440 high and ends at 80
    // + 440 = 520, just where the progress box now starts.
    window.resize(780 + 300, 673 + 200);
    const std::pair<const char*, QRect> placed[] = {
        {"按钮_开始采集", {339, 11, 117, 32}},
        {"编辑框_文章字数至少", {712, 48, 35, 24}},
        {"超级列表框_采集URL", {0, 80, 752 + 300, 240 + 200}},
        {"编辑框_采集进度", {0, 320 + 200, 752 + 300, 96}},
        {"标签_待采集", {336, 416 + 200, 176, 24}},
        {"选择框_开启进度显示", {664, 424 + 200, 96, 24}},
        {"标签_线程停止提示", {136, 464 + 200, 616 + 300, 24}},
        {"超文本浏览框1", {8, 494 + 200, 751 + 300, 117}},
    };
    for (const auto& [name, geometry] : placed)
        EXPECT_EQ(fixture.control<QWidget>(name)->geometry(), geometry) << name;

    window.showMaximized();
    // The window system may apply the maximised state after the call has returned, so the test
    // waits for it before measuring.
    ASSERT_TRUE(wait_for([&] { return window.isMaximized(); }));
    auto* list = fixture.control<QWidget>("超级列表框_采集URL");
    // The maximised size depends on the screen, so the list is measured against the window. The
    // margins are those of the opening size: 780 - 752 = 28 across and 673 - 240 = 433 down.
    EXPECT_EQ(list->width(), window.width() - 28);
    EXPECT_EQ(list->height(), window.height() - 433);

    window.showNormal();
    window.resize(780, 673);
    // Goes through the whole table, not just the controls sampled above, so a control that drifts
    // while growing and shrinking is found.
    for (const ControlCase& expected : control_cases)
        EXPECT_EQ(fixture.control<QWidget>(expected.name)->geometry(), expected.geometry)
            << expected.name;
}

TEST(MainWindowTest, ResultListIsAReportList) {
    WindowFixture fixture;
    auto* list = fixture.control<QTreeWidget>("超级列表框_采集URL");
    // Without root decoration the rows have no expander in front of them and read as a flat table
    // under the header.
    EXPECT_FALSE(list->rootIsDecorated());
    EXPECT_FALSE(list->header()->isHidden());
}

TEST(StartUpTest, MissingDatabaseShowsItsMessageAndFails) {
    WindowFixture fixture;
    // Taken away before start_up runs, which has to notice the gap itself and report it.
    std::filesystem::remove(fixture.program_dir() / "data.mdb");
    EXPECT_EQ(start_up_locked(fixture.window()), StartUp::missing_database);
    // ASSERT, as the next line reads the first message.
    ASSERT_EQ(fixture.messages.size(), 1);
    // The "|" stands between title and text, so starting the expected ending with it compares the
    // whole text and leaves the title open.
    EXPECT_TRUE(fixture.messages[0].endsWith(
        QStringLiteral("|data.mdb数据库文件不存在，请联系作者获取！！！")));
}

TEST(StartUpTest, AttachesSkinStartsTimerSetsTitleAndShowsAnnouncement) {
    WindowFixture fixture;
    MainWindow& window = fixture.window();
    ASSERT_EQ(start_up_locked(window), StartUp::ready);
    // The style sheet belongs to the application, not to the window, so it would outlast the
    // window if closing did not clear it.
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    // Found by its object name, which is therefore part of what this test fixes.
    auto* timer = window.findChild<QTimer*>(QStringLiteral("memory_timer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    // In milliseconds: the timer fires every 3 seconds.
    EXPECT_EQ(timer->interval(), 3000);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Zorvan文章采集工具版本1.0"));
    auto* page = fixture.control<QTextBrowser>("超文本浏览框1");
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("使用说明")));
    auto* link = fixture.control<QLabel>("超级链接框1");
    // The label holds its link as rich text, so the anchor tag is visible in text().
    EXPECT_TRUE(link->text().contains(QStringLiteral("<a href=")));

    window.close();
    EXPECT_TRUE(qApp->styleSheet().isEmpty()); // the skin is detached at close
}

// The shipped page says where the articles go: the data folder in use, which is the program
// folder only for a portable copy.
TEST(StartUpTest, TheAnnouncementNamesTheDataFolderInUse) {
    WindowFixture fixture;
    ASSERT_EQ(start_up_locked(fixture.window()), StartUp::ready);
    const QString page = fixture.control<QTextBrowser>("超文本浏览框1")->toPlainText();
    // The path is expected between the colon and the closing "。", so a longer path, such as a
    // subfolder, would not match. The plain text is searched, which leaves the page's markup out
    // of the comparison.
    EXPECT_TRUE(page.contains(
        QStringLiteral("采集到的文章保存在数据文件夹的 articles 文件夹中，数据文件夹是：") +
        QString::fromStdString(fixture.program_dir().string()) + QStringLiteral("。")))
        << page.toStdString();
}

TEST(StartUpTest, HyperlinkAndPageComeFromSettings) {
    WindowFixture fixture;
    const auto page = fixture.program_dir() / "news.html";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before start_up reads it. The other settings files here are written the same way.
    std::ofstream(page) << "<p>公告测试</p>";
    // The announcement is given as a bare file name and is found beside set.ini, in the program
    // folder.
    std::ofstream(fixture.program_dir() / "set.ini")
        << "[settings]\nhomepage_text=主页\nhomepage_url=https://example.test/\n"
           "announcement_url=news.html\n";
    ASSERT_EQ(start_up_locked(fixture.window()), StartUp::ready);
    EXPECT_EQ(fixture.control<QLabel>("超级链接框1")->text(),
              QStringLiteral("<a href=\"https://example.test/\">主页</a>"));
    EXPECT_TRUE(fixture.control<QTextBrowser>("超文本浏览框1")
                    ->toPlainText()
                    .contains(QStringLiteral("公告测试")));
}
TEST(StartUpTest, WebAnnouncementIsFetchedAwayFromTheWindowThread) {
    WindowFixture fixture;
    SiteServer site(std::map<std::string, std::string>{
        {"/news",
         "<html><head><meta charset=\"utf-8\"></head><body><p>网上公告</p></body></html>"}});
    std::ofstream(fixture.program_dir() / "set.ini")
        << "[settings]\nannouncement_url=" << site.url("/news") << "\n";
    ASSERT_EQ(start_up_locked(fixture.window()), StartUp::ready);
    auto* page = fixture.control<QTextBrowser>("超文本浏览框1");
    // The page may arrive after start_up has returned, so the text is waited for rather than read
    // at once.
    EXPECT_TRUE(wait_for([&] { return page->toPlainText().contains(QStringLiteral("网上公告")); }));
}
} // namespace

namespace {
// An update information source on a local server naming version 1.1.
std::map<std::string, std::string> newer_version_source() {
    // Version 1.1 is above the 1.0 of the running program, which makes it an update. The sha256
    // has the right form, 64 hex digits, and the path names a package this source does not serve,
    // so the map holds just the information file.
    return {{"/update.ini", "[update]\nversion=1.1\nnotice=新功能\npath=http://127.0.0.1/new.zip\n"
                            "sha256=" +
                                std::string(64, 'a') + "\n"}};
}
} // namespace

TEST(StartUpTest, NewerVersionShowsItsMessageAndHandsOffToTheUpdater) {
    WindowFixture fixture;
    SiteServer source(newer_version_source());
    std::ofstream(fixture.program_dir() / "set.ini")
        << "[settings]\nupdate_info_url=" << source.url("/update.ini") << "\n";
    // The updater starts only when it can take the folder's lock, as update does.
    const auto updater = fixture.program_dir() / "update";
    std::ofstream(updater) << "#!/bin/sh\ncd \"$(dirname \"$0\")\" && "
                              "flock -n .sitecrawler.lock touch updater-started\n";
    // The script was created as a plain file and needs the execute permission to be started.
    std::filesystem::permissions(updater, std::filesystem::perms::owner_all);
    // This lock stays in scope until the end of the test, so the updater can get it only if
    // start_up lets it go, not because the object was destroyed.
    InstanceLock lock(fixture.program_dir());
    ASSERT_TRUE(lock.held());

    EXPECT_EQ(start_up(fixture.window(), lock), StartUp::handed_off);
    ASSERT_EQ(fixture.messages.size(), 1);
    EXPECT_TRUE(fixture.messages[0].endsWith(
        QStringLiteral("|当前版本：1.0\r\n最新版本：1.1\r\n\r\n新功能")));
    // The updater is a process of its own, so its marker can appear some time after start_up has
    // returned.
    EXPECT_TRUE(wait_for(
        [&] { return std::filesystem::exists(fixture.program_dir() / "updater-started"); }));
}

// No update program to start: the window goes on, holding the folder's lock again.
TEST(StartUpTest, AnUpdaterThatCannotStartLeavesTheWindowHoldingTheLock) {
    WindowFixture fixture;
    SiteServer source(newer_version_source());
    std::ofstream(fixture.program_dir() / "set.ini")
        << "[settings]\nupdate_info_url=" << source.url("/update.ini") << "\n";
    InstanceLock lock(fixture.program_dir());

    // The newer version is found here too, but a hand-off that fails has to end as an ordinary
    // start.
    EXPECT_EQ(start_up(fixture.window(), lock), StartUp::ready);
    EXPECT_TRUE(lock.held());
    // held() above is the object's own account; a second lock on the same folder being refused
    // shows that the lock is really in force.
    EXPECT_FALSE(InstanceLock(fixture.program_dir()).held());
}

TEST(StartUpTest, AnotherProgramRunningInTheFolderLeavesItAloneWithAMessage) {
    WindowFixture fixture;
    // Known contents, so the comparison at the end can show that the refused start did not touch
    // the other program's database.
    write_whole_file(fixture.program_dir() / "data.mdb", "rows of the running program");
    // Has to come before the InstanceLock below, which must find the folder already taken.
    LockHolder running(fixture.program_dir());
    ASSERT_TRUE(running.holds());
    InstanceLock lock(fixture.program_dir());

    EXPECT_EQ(start_up(fixture.window(), lock), StartUp::lock_refused);
    ASSERT_EQ(fixture.messages.size(), 1);
    EXPECT_TRUE(fixture.messages[0].endsWith(
        QStringLiteral("|sitecrawler或update已经在这个文件夹运行，请先关闭它！！！")));
    EXPECT_EQ(read_whole_file(fixture.program_dir() / "data.mdb"), "rows of the running program");
    // A refused start must leave no settings file behind either, so the refusal has to come before
    // anything is written.
    EXPECT_FALSE(std::filesystem::exists(fixture.program_dir() / "set.ini"));
}

// A lock file that cannot be opened is no running program: the message names it and the cause.
TEST(StartUpTest, ALockFileThatCannotBeOpenedIsNamedInTheMessage) {
    WindowFixture fixture;
    const std::filesystem::path lock_file = instance_lock_file(fixture.program_dir());
    // A folder at the lock file's path makes opening it for writing fail for every user, even
    // root, whom file permissions would not stop.
    std::filesystem::create_directory(lock_file);
    InstanceLock lock(fixture.program_dir());

    // The result is the same as when another program is running; the message alone tells the two
    // causes apart.
    EXPECT_EQ(start_up(fixture.window(), lock), StartUp::lock_refused);
    ASSERT_EQ(fixture.messages.size(), 1);
    EXPECT_TRUE(fixture.messages[0].endsWith(QStringLiteral("|无法打开锁文件：") +
                                             QString::fromStdString(lock_file.string()) +
                                             QStringLiteral("（这是一个文件夹）")))
        << fixture.messages[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(fixture.program_dir() / "set.ini"));
}

TEST(StartUpTest, UnreachableUpdateSourceStartsNormally) {
    WindowFixture fixture;
    // Port 1 on the local machine ordinarily has no listener, so the connection is refused quickly
    // and the test needs no network.
    std::ofstream(fixture.program_dir() / "set.ini")
        << "[settings]\nupdate_info_url=http://127.0.0.1:1/update.ini\n";
    EXPECT_EQ(start_up_locked(fixture.window()), StartUp::ready);
    // A failed update check is silent: the user is shown no message about it.
    EXPECT_TRUE(fixture.messages.empty());
}
