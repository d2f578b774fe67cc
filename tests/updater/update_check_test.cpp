// The hand-off from sitecrawler: the information file from a local server, set.ini, the message
// and the start of the updater.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/net/http.h"
#include "common/net/http_profile.h"
#include "common/platform/profile.h"
#include "common/text/charset.h"
#include "tests/servers/test_ca.h"
#include "tests/servers/test_server.h"
#include "tests/updater/updater_fixtures.h"
#include "updater/update_check.h"

using namespace updater;

namespace {
const std::string digest(64, 'c');

std::string info_file(const std::string& version) {
    return "; update information\n[update]\nversion=" + version +
           "\nnotice=新功能\\n修正\npath=https://example.com/sitecrawler-" + version +
           ".zip\nsha256=" + std::string(64, 'C') + "\n";
}

TEST(ParseUpdateInfo, ReadsTheFourValues) {
    const auto info = parse_update_info(info_file("1.1"));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->version, "1.1");
    EXPECT_EQ(gbk_to_utf8(info->notice), "新功能\r\n修正");
    EXPECT_EQ(info->download_address, "https://example.com/sitecrawler-1.1.zip");
    EXPECT_EQ(info->sha256, digest);
}

TEST(ParseUpdateInfo, MalformedFilesGiveNothing) {
    for (const std::string& text :
         {std::string(), std::string("<html>500</html>"), std::string("[other]\nversion=1.1\n"),
          std::string("[update]\nversion=1.1\npath=http://x/y\n"),             // no digest
          std::string("[update]\nversion=1.1\npath=http://x/y\nsha256=abc\n"), // short digest
          std::string("[update]\npath=http://x/y\nsha256=") + digest + "\n",   // no version
          std::string("[update]\nversion=1.1\nsha256=") + digest + "\n"})      // no path
        EXPECT_FALSE(parse_update_info(text).has_value()) << text;
    // An empty version is an answer: it differs from any current one.
    EXPECT_TRUE(
        parse_update_info("[update]\nversion=\npath=http://x/y\nsha256=" + digest).has_value());
}

class UpdateHandOff : public testing::Test {
protected:
    void SetUp() override {
        server_.http().Get("/info.ini", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(info_, "text/plain");
        });
        server_.start();
    }
    void use_info_url(const std::string& url) {
        profile_write(program_ / "set.ini", "settings", "update_info_url", url);
    }
    bool hand_off(std::vector<std::string>& shown, std::vector<std::filesystem::path>& started) {
        return hand_off_to_updater(
            program_.path(), "1.0", "sitecrawler",
            [&](const UpdateCheck& check) {
                shown.push_back(gbk_to_utf8(check.current_version + "|" + check.latest_version +
                                            "|" + check.notice));
            },
            [&](const std::filesystem::path& dir) {
                started.push_back(dir);
                return true;
            });
    }
    Text update_key(const char* key) const {
        return profile_read(program_ / "set.ini", "update", key, "<missing>");
    }

    TestServer server_;
    TempFolder program_;
    std::string info_;
};

TEST_F(UpdateHandOff, EqualVersionsStartNormallyButSetIniIsWritten) {
    info_ = info_file("1.0");
    use_info_url(server_.url("/info.ini"));
    std::vector<std::string> shown;
    std::vector<std::filesystem::path> started;
    EXPECT_FALSE(hand_off(shown, started));
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(update_key("name"), "sitecrawler");
    EXPECT_EQ(update_key("path"), "https://example.com/sitecrawler-1.0.zip");
    EXPECT_EQ(update_key("sha256"), digest);
}

TEST_F(UpdateHandOff, DifferentVersionsShowTheMessageAndStartTheUpdater) {
    info_ = info_file("1.1");
    use_info_url(server_.url("/info.ini"));
    std::vector<std::string> shown;
    std::vector<std::filesystem::path> started;
    EXPECT_TRUE(hand_off(shown, started));
    EXPECT_EQ(shown, std::vector<std::string>{"1.0|1.1|新功能\r\n修正"});
    EXPECT_EQ(started, std::vector<std::filesystem::path>{program_.path()});
    EXPECT_EQ(update_key("path"), "https://example.com/sitecrawler-1.1.zip");
}

TEST_F(UpdateHandOff, AnOlderLatestVersionAlsoCounts) {
    info_ = info_file("0.9");
    use_info_url(server_.url("/info.ini"));
    EXPECT_TRUE(check_for_update(program_.path(), "1.0", "sitecrawler").update_due);
}

TEST_F(UpdateHandOff, OfflineStartUpShowsNothingAndWritesNothing) {
    const std::string unreachable =
        "http://127.0.0.1:" + std::to_string(server_.port()) + "/info.ini";
    info_ = "<html>not an information file</html>";
    for (const std::string& url :
         {std::string(), server_.url("/missing.ini"), server_.url("/info.ini")}) {
        use_info_url(url);
        std::vector<std::string> shown;
        std::vector<std::filesystem::path> started;
        EXPECT_FALSE(hand_off(shown, started)) << url;
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(started.empty());
        EXPECT_EQ(update_key("path"), "<missing>") << url;
    }
    server_.stop();
    use_info_url(unreachable);
    std::vector<std::string> shown;
    std::vector<std::filesystem::path> started;
    EXPECT_FALSE(hand_off(shown, started));
    EXPECT_EQ(update_key("name"), "<missing>");
}

// The information file over HTTPS from a private certificate authority: trusted once set.ini's
// ca_file names it, as the programs configure the request layer from set.ini at start-up.
TEST(UpdateHandOffHttps, TrustsTheCertificateAuthorityOfCaFile) {
    TestCa ca;
    TestServer server(ca);
    server.http().Get("/info.ini", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(info_file("1.1"), "text/plain");
    });
    server.start();
    TempFolder program;
    const auto ini = program / "set.ini";
    profile_write(ini, "settings", "update_info_url", server.url("/info.ini"));
    const HttpSettings before = http_settings();

    http_configure_from_profile(ini); // no ca_file: the system's store, which does not know it
    EXPECT_FALSE(check_for_update(program.path(), "1.0", "sitecrawler").update_due);
    EXPECT_EQ(profile_read(ini, "update", "path", "<missing>"), "<missing>");

    profile_write(ini, "settings", "ca_file", ca.ca_file().string());
    http_configure_from_profile(ini);
    EXPECT_TRUE(check_for_update(program.path(), "1.0", "sitecrawler").update_due);
    EXPECT_EQ(profile_read(ini, "update", "path"), "https://example.com/sitecrawler-1.1.zip");
    http_configure(before);
}

TEST(StartUpdater, StartsTheProgramFolderUpdaterWithoutWaiting) {
    TempFolder program;
    EXPECT_FALSE(start_updater(program.path())); // nothing to start
    const auto marker = program / "started";
    write_whole_file(program / "update", "#!/bin/sh\necho \"$#\" > '" + marker.string() + "'\n");
    std::filesystem::permissions(program / "update", std::filesystem::perms::owner_all);
    ASSERT_TRUE(start_updater(program.path()));
    for (int i = 0; i < 500 && read_whole_file(marker).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(read_whole_file(marker), "0\n"); // no arguments
}
} // namespace
