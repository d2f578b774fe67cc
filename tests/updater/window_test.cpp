// The updater's window driven as a user would: controls found by objectName, message boxes
// answered by the message hook.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <future>

#include "common/platform/profile.h"
#include "common/qt/skin.h"
#include "tests/servers/download_server.h"
#include "tests/updater/updater_fixtures.h"
#include "updater/window/update_window.h"

using namespace updater;

namespace {
QApplication& application() {
    static int argc = 1;
    static char name[] = "updater_window_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

struct ControlCase {
    const char* name;
    const char* kind;
    QRect geometry;
    const char* text;
};

class UpdateWindowTest : public testing::Test {
protected:
    void SetUp() override {
        application();
        write_whole_file(program_ / "sitecrawler", "old");
        make_window(settings());
    }
    UpdateSettings settings() const {
        UpdateSettings settings;
        settings.download.temp_folder = temp_.path();
        settings.download.progress_interval = std::chrono::milliseconds(0);
        return settings;
    }
    void make_window(const UpdateSettings& settings) {
        window_ = std::make_unique<UpdateWindow>(program_.path(), settings);
        window_->set_message_hook([this](const QString& title, const QString& text) {
            messages_.push_back((title + "|" + text).toStdString());
        });
        window_->show();
    }
    template <typename Widget> Widget* control(const char* name) {
        return window_->findChild<Widget*>(QString::fromUtf8(name));
    }
    QString label(const char* name) { return control<QLabel>(name)->text(); }
    void write_update_section(const std::string& path, const std::string& sha256) {
        profile_write(program_ / "set.ini", "update", "name", "sitecrawler");
        profile_write(program_ / "set.ini", "update", "path", path);
        profile_write(program_ / "set.ini", "update", "sha256", sha256);
    }

    TempFolder program_;
    TempFolder temp_;
    std::unique_ptr<UpdateWindow> window_;
    std::vector<std::string> messages_;
};

TEST_F(UpdateWindowTest, ControlsAreWhereAndWhatTheyShouldBe) {
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Zorvan软件更新"));
    EXPECT_EQ(window_->geometry(), QRect(50, 50, 415, 266));
    const ControlCase controls[] = {
        {"标签2", "QLabel", {16, 8, 336, 16}, "下载状态"},
        {"标签9", "QLabel", {24, 24, 56, 25}, "文件大小"},
        {"标签1", "QLabel", {80, 24, 56, 24}, ""},
        {"标签8", "QLabel", {24, 56, 56, 24}, "已经下载"},
        {"标签3", "QLabel", {80, 56, 56, 24}, ""},
        {"标签7", "QLabel", {24, 88, 56, 32}, "下载速度"},
        {"标签4", "QLabel", {80, 96, 56, 16}, ""},
        {"标签6", "QLabel", {24, 120, 56, 24}, "剩余时间"},
        {"标签5", "QLabel", {80, 120, 56, 24}, ""},
        {"进度条1", "QProgressBar", {24, 152, 384, 24}, ""},
        {"按钮_开始更新", "QPushButton", {72, 184, 80, 32}, "开始更新"},
        {"按钮_取消更新", "QPushButton", {240, 184, 80, 32}, "取消更新"},
    };
    for (const ControlCase& c : controls) {
        QWidget* widget = control<QWidget>(c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_STREQ(widget->metaObject()->className(), c.kind) << c.name;
        EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
        if (auto* text = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(text->text(), QString::fromUtf8(c.text)) << c.name;
        }
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(button->text(), QString::fromUtf8(c.text)) << c.name;
        }
    }
    EXPECT_EQ(control<QProgressBar>("进度条1")->value(), 0);
}

TEST_F(UpdateWindowTest, EmptyAddressShowsTheMessageAndEnablesStartAgain) {
    QTest::mouseClick(control<QPushButton>("按钮_开始更新"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.empty(); }, 5000));
    window_->join_worker();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages_,
              std::vector<std::string>{
                  "|服务器地址为空或者新软件地址为空，或者手工打开set.ini文件，找到软件下载"
                  "地址手工更新！"});
    EXPECT_TRUE(control<QPushButton>("按钮_开始更新")->isEnabled());
}

TEST_F(UpdateWindowTest, CompletedInstallShowsTheMessageThenCloses) {
    const std::string archive = make_zip({{"sitecrawler", "new", 0100755}});
    DownloadServer server(archive);
    server.start();
    write_update_section(server.url(), sha256_of(archive));
    QTest::mouseClick(control<QPushButton>("按钮_开始更新"), Qt::LeftButton);
    EXPECT_FALSE(control<QPushButton>("按钮_开始更新")->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->isVisible(); }, 10000));
    EXPECT_EQ(messages_, std::vector<std::string>{"友情提示|软件更新完成，请重启软件即可。"});
    EXPECT_EQ(label("标签2"), QStringLiteral("下载完毕"));
    EXPECT_EQ(label("标签1"), QString::number(archive.size()));
    EXPECT_EQ(label("标签3"), QString::number(archive.size()));
    EXPECT_EQ(control<QProgressBar>("进度条1")->value(), 100);
    EXPECT_EQ(read_whole_file(program_ / "sitecrawler"), "new");
}

TEST_F(UpdateWindowTest, CancelResetsTheWindowAndTheNextStartResumes) {
    const std::string archive = make_zip({{"sitecrawler", pattern_bytes(40000), 0100755}});
    DownloadServer server(archive);
    server.set_throttle(1024, 20);
    server.start();
    write_update_section(server.url(), sha256_of(archive));
    QTest::mouseClick(control<QPushButton>("按钮_开始更新"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return label("标签3").toLongLong() >= 4096; }, 10000));
    QTest::mouseClick(control<QPushButton>("按钮_取消更新"), Qt::LeftButton);
    window_->join_worker();
    QTest::qWait(50); // reports posted before the cancel are dropped, not shown
    EXPECT_EQ(label("标签2"), QStringLiteral("下载已取消"));
    for (const char* name : {"标签1", "标签3", "标签4", "标签5"})
        EXPECT_EQ(label(name), QString()) << name;
    EXPECT_EQ(control<QProgressBar>("进度条1")->value(), 0);
    EXPECT_TRUE(control<QPushButton>("按钮_开始更新")->isEnabled());
    EXPECT_TRUE(messages_.empty());

    const std::vector<std::string> first = server.ranges();
    ASSERT_EQ(first, std::vector<std::string>{"bytes=0-"});
    server.set_throttle(64 * 1024, 0);
    QTest::mouseClick(control<QPushButton>("按钮_开始更新"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->isVisible(); }, 10000));
    const std::vector<std::string> ranges = server.ranges();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_NE(ranges[1], "bytes=0-"); // resumed into the kept file
    EXPECT_EQ(messages_, std::vector<std::string>{"友情提示|软件更新完成，请重启软件即可。"});
}

// Cancel pressed after "下载完毕", while the install runs: the press changes nothing and the window
// reports what the install did.
struct InstallCancelCase {
    const char* name;
    bool holds_program; // the archive holds the main program, so the install succeeds
    std::string message;
    bool closes;
    const char* program_after;
};

class UpdateWindowInstallCancel : public UpdateWindowTest,
                                  public testing::WithParamInterface<InstallCancelCase> {};

TEST_P(UpdateWindowInstallCancel, ACancelDuringTheInstallIsRefusedAndTheOutcomeShown) {
    const InstallCancelCase& c = GetParam();
    const std::string archive =
        make_zip({{c.holds_program ? "sitecrawler" : "other", "new", 0100755}});
    DownloadServer server(archive);
    server.start();
    write_update_section(server.url(), sha256_of(archive));
    // The install waits at its first step until the test has pressed cancel.
    // Shared with the worker, which may outlive this scope when an assertion ends the test early.
    auto installing = std::make_shared<std::atomic<bool>>(false);
    std::promise<void> pressed;
    std::shared_future<void> pressed_future = pressed.get_future().share();
    UpdateSettings s = settings();
    s.install_step_hook = [installing, pressed_future] {
        if (!installing->exchange(true))
            pressed_future.wait_for(std::chrono::seconds(10));
        return true;
    };
    make_window(s);
    QPushButton* cancel = control<QPushButton>("按钮_取消更新");

    QTest::mouseClick(control<QPushButton>("按钮_开始更新"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return installing->load(); }, 10000));
    window_->cancel_update(); // a press that came before the button was disabled
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cancel->isEnabled(); }, 5000));
    QTest::mouseClick(cancel, Qt::LeftButton);
    pressed.set_value();

    if (c.closes) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->isVisible(); }, 10000));
    } else {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.empty(); }, 10000));
        window_->join_worker();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window_->isVisible());
        EXPECT_TRUE(control<QPushButton>("按钮_开始更新")->isEnabled());
    }
    EXPECT_EQ(messages_, std::vector<std::string>{c.message});
    EXPECT_EQ(label("标签2"), QStringLiteral("下载完毕"));
    EXPECT_EQ(control<QProgressBar>("进度条1")->value(), 100);
    EXPECT_EQ(read_whole_file(program_ / "sitecrawler"), c.program_after);
}

INSTANTIATE_TEST_SUITE_P(
    Installs, UpdateWindowInstallCancel,
    testing::Values(InstallCancelCase{"completed", true, "友情提示|软件更新完成，请重启软件即可。",
                                      true, "new"},
                    InstallCancelCase{"failed", false, "友情提示|软件更新失败", false, "old"}),
    [](const testing::TestParamInfo<InstallCancelCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(UpdateWindowTest, SkinIsAttachedAndDetachedWithTheWindow) {
    attach_skin(application());
    EXPECT_FALSE(application().styleSheet().isEmpty());
    window_->close();
    EXPECT_TRUE(application().styleSheet().isEmpty());
}
} // namespace
