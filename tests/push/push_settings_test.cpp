// Section "push" of set.ini: an empty address turns its channel off, a missing one reads as the
// default, and the environment's token wins over the file's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "crawler/push/push_channel.h"
#include "tests/support/temp_folder.h"

using namespace sitecrawler;

namespace {

class PushSettingsTest : public ::testing::Test {
protected:
    // Each call replaces set.ini, so nothing carries over from an earlier load. The unnamed stream
    // is closed at the end of its statement, which puts the text on disk before it is read.
    PushSettings load(const std::string& section) {
        std::ofstream(folder / "set.ini", std::ios::binary) << "[push]\n" << section;
        return load_push_settings(folder / "set.ini");
    }
    TempFolder folder;
};

TEST_F(PushSettingsTest, AnEmptyAddressTurnsItsChannelOff) {
    const PushSettings defaults = load("site=https://a.cn\ntoken=t\n");
    EXPECT_EQ(defaults.baidu_push_url, "http://data.zz.baidu.com/urls");
    EXPECT_EQ(defaults.repush_days, 7);
    EXPECT_EQ(channels_ready(defaults), std::vector<PushChannel>{PushChannel::baidu});
    // The key is present but empty, which is different from the missing key above that gave the
    // default address.
    const PushSettings off = load("baidu_push_url=\nsite=https://a.cn\ntoken=t\n");
    EXPECT_TRUE(channels_on(off).empty());
    // A value of one space counts as empty. The second channel is on by its address alone, but not
    // ready.
    const PushSettings indexnow = load("baidu_push_url= \nindexnow_url=http://x.localhost/i\n");
    EXPECT_EQ(channels_on(indexnow), std::vector<PushChannel>{PushChannel::indexnow});
    EXPECT_TRUE(channels_ready(indexnow).empty()); // no key
}

TEST_F(PushSettingsTest, TheEnvironmentsTokenWins) {
    // The spaces around the value must be trimmed.
    setenv(push_setting::token_variable, " from-environment ", 1);
    const PushSettings settings = load("token=from-file\n");
    // Removed before the checks, so that the last load and later tests in this process see the
    // file's token.
    unsetenv(push_setting::token_variable);
    EXPECT_EQ(settings.token, "from-environment");
    EXPECT_EQ(load("token=from-file\n").token, "from-file");
}

} // namespace
