// The control values in set.ini: saved at close, restored at the next start.
#include <fstream>
#include <sstream>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "common/platform/instance_lock.h"
#include "crawler/app/settings_io.h"
#include "crawler/app/start_up.h"
#include "tests/app/app_test_support.h"

using namespace sitecrawler;

namespace {
// The order matters: the restart test pairs these names with its expected values by index.
const char* const check_boxes[] = {"选择框_查页面收录",     "选择框_查页面状态",
                                   "选择框_采集未收录文章", "选择框_采集全部文章",
                                   "选择框_判断原创度",     "选择框_开启进度显示"};

// A file that cannot be opened gives an empty string, so a later search in it finds nothing.
std::string file_text(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SettingsTest, RestartRestoresOptionsMinimumLengthAndInputButNotTheLog) {
    WindowFixture fixture;
    InstanceLock lock(fixture.program_dir());
    ASSERT_EQ(start_up(fixture.window(), lock), StartUp::ready);
    fixture.control<QCheckBox>("选择框_查页面状态")->setChecked(true);
    fixture.control<QCheckBox>("选择框_判断原创度")->setChecked(true);
    fixture.control<QCheckBox>("选择框_开启进度显示")->setChecked(true);
    fixture.control<QLineEdit>("编辑框_文章字数至少")->setText("300");
    fixture.type_url("http://例子.test:8080/");
    // Puts text in the log before the close; otherwise an empty log after the restart would prove
    // nothing.
    fixture.control<QPlainTextEdit>("编辑框_采集进度")->setPlainText("found a link");
    fixture.window().close();

    MainWindow& restarted = fixture.open_window();
    ASSERT_EQ(start_up(restarted, lock), StartUp::ready);

    // Indexes 1, 4 and 5 are the boxes checked before the close. The false entries catch a restore
    // that checks too much.
    const bool expected[] = {false, true, false, false, true, true};
    for (std::size_t i = 0; i < std::size(check_boxes); ++i)
        EXPECT_EQ(fixture.control<QCheckBox>(check_boxes[i])->isChecked(), expected[i])
            << check_boxes[i];
    EXPECT_EQ(fixture.control<QLineEdit>("编辑框_文章字数至少")->text(), QStringLiteral("300"));
    EXPECT_EQ(fixture.control<QLineEdit>("编辑框_待采集URL")->text(),
              QStringLiteral("http://例子.test:8080/"));
    EXPECT_TRUE(fixture.control<QPlainTextEdit>("编辑框_采集进度")->toPlainText().isEmpty());
}

TEST(SettingsTest, WritesCheckBoxesThenEditBoxesWithTruthWords) {
    WindowFixture fixture;
    fixture.control<QCheckBox>("选择框_查页面收录")->setChecked(true);
    save_settings(fixture.window(), fixture.window().settings_file());

    const std::string ini = file_text(fixture.window().settings_file());
    const auto checks = ini.find("[选择框]");
    const auto edits = ini.find("[编辑框]");
    // Both sections must be found before their positions are compared: npos is the largest value,
    // so a missing [编辑框] would pass the order check.
    ASSERT_NE(checks, std::string::npos);
    ASSERT_NE(edits, std::string::npos);
    EXPECT_LT(checks, edits);
    EXPECT_NE(ini.find("选择框_查页面收录=真"), std::string::npos);
    // An unchecked box is written as 假, not left out.
    EXPECT_NE(ini.find("选择框_查页面状态=假"), std::string::npos);
    EXPECT_NE(ini.find("编辑框_待采集URL="), std::string::npos);
    // Only the key and its "=" are looked for, so this says nothing about the value saved for the
    // log.
    EXPECT_NE(ini.find("编辑框_采集进度="), std::string::npos);
}

TEST(SettingsTest, MissingFileLoadsUncheckedAndEmpty) {
    WindowFixture fixture;
    // Both controls are changed first, so that the load has something to reset.
    fixture.control<QCheckBox>("选择框_查页面收录")->setChecked(true);
    fixture.type_url("kept?");
    load_settings(fixture.window(), fixture.program_dir() / "absent.ini");
    EXPECT_FALSE(fixture.control<QCheckBox>("选择框_查页面收录")->isChecked());
    EXPECT_TRUE(fixture.control<QLineEdit>("编辑框_待采集URL")->text().isEmpty());
}

TEST(SettingsTest, OtherKeysOfTheFileAreKept) {
    WindowFixture fixture;
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // save_settings works on the same file.
    std::ofstream(fixture.window().settings_file()) << "[update]\nname=update\n";
    save_settings(fixture.window(), fixture.window().settings_file());
    EXPECT_NE(file_text(fixture.window().settings_file()).find("name=update"), std::string::npos);
}
} // namespace
