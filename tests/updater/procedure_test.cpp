// The update procedure from the start button to the last message, against a local server.
#include <gtest/gtest.h>

#include "common/platform/profile.h"
#include "tests/servers/download_server.h"
#include "tests/updater/updater_fixtures.h"
#include "updater/update_procedure.h"

using namespace updater;

namespace {
using Strings = std::vector<std::string>;

class UpdateProcedure : public testing::Test {
protected:
    void SetUp() override { write_whole_file(program_ / "sitecrawler", "old"); }
    void write_update_section(const std::string& path, const std::string& sha256) {
        const auto ini = program_ / "set.ini";
        profile_write(ini, "update", "name", "sitecrawler");
        profile_write(ini, "update", "path", path);
        profile_write(ini, "update", "sha256", sha256);
    }
    UpdateEnd run() {
        UpdateSettings settings;
        settings.download.temp_folder = temp_.path();
        return run_update(program_.path(), state_, settings, view_, control_);
    }

    TempFolder program_;
    TempFolder temp_;
    DownloadState state_;
    RecordingView view_;
    UpdateControl control_;
};

TEST_F(UpdateProcedure, EmptyAddressShowsTheMessageAndRequestsNothing) {
    write_update_section("ftp://example.com/new.zip", std::string(64, 'a'));
    EXPECT_EQ(run(), UpdateEnd::failed);
    EXPECT_EQ(view_.messages, Strings{"|服务器地址为空或者新软件地址为空，或者手工打开set."
                                      "ini文件，找到软件下载地址手工更新！"});
    EXPECT_EQ(view_.start_enabled, (std::vector<bool>{false, true}));
    EXPECT_TRUE(view_.statuses.empty());
}

TEST_F(UpdateProcedure, GoodArchiveIsInstalledAndEndsTheUpdater) {
    const std::string archive = make_zip({{"sitecrawler", "new", 0100755}});
    DownloadServer server(archive);
    server.start();
    write_update_section(server.url(), sha256_of(archive));
    EXPECT_EQ(run(), UpdateEnd::installed);
    EXPECT_EQ(view_.messages, Strings{"友情提示|软件更新完成，请重启软件即可。"});
    EXPECT_TRUE(view_.finished);
    EXPECT_EQ(view_.start_enabled, std::vector<bool>{false});
    EXPECT_EQ(read_whole_file(program_ / "sitecrawler"), "new");
    EXPECT_FALSE(std::filesystem::exists(program_ / "update.zip"));
}

TEST_F(UpdateProcedure, ACancelThatComesWithTheLastReadInstallsNothing) {
    class CancellingView : public RecordingView {
    public:
        explicit CancellingView(UpdateControl& control) : control_(control) {}
        void status(DownloadStatus status) override {
            RecordingView::status(status);
            if (statuses.back() == "下载完毕") {
                EXPECT_TRUE(control_.request_cancel()); // pressed as the download ended
            }
        }

    private:
        UpdateControl& control_;
    };
    const std::string archive = make_zip({{"sitecrawler", "new", 0100755}});
    DownloadServer server(archive);
    server.start();
    write_update_section(server.url(), sha256_of(archive));
    CancellingView view(control_);
    UpdateSettings settings;
    settings.download.temp_folder = temp_.path();
    EXPECT_EQ(run_update(program_.path(), state_, settings, view, control_), UpdateEnd::cancelled);
    EXPECT_FALSE(view.install_began);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(view.finished);
    EXPECT_EQ(read_whole_file(program_ / "sitecrawler"), "old");
    EXPECT_FALSE(std::filesystem::exists(program_ / "update.zip"));
}

TEST_F(UpdateProcedure, ACancelOnceTheInstallHasBegunIsRefusedAndTheInstallReports) {
    const std::string archive = make_zip({{"sitecrawler", "new", 0100755}});
    DownloadServer server(archive);
    server.start();
    write_update_section(server.url(), sha256_of(archive));
    UpdateSettings settings;
    settings.download.temp_folder = temp_.path();
    bool refused = false;
    settings.install_step_hook = [&] {
        refused = refused || !control_.request_cancel();
        return true;
    };
    EXPECT_EQ(run_update(program_.path(), state_, settings, view_, control_), UpdateEnd::installed);
    EXPECT_TRUE(view_.install_began);
    EXPECT_TRUE(refused);
    EXPECT_EQ(view_.messages, Strings{"友情提示|软件更新完成，请重启软件即可。"});
    EXPECT_TRUE(view_.finished);
    EXPECT_EQ(read_whole_file(program_ / "sitecrawler"), "new");
}

struct FailureCase {
    const char* name;
    std::string body;
    int status; // 0: serve the body
    bool right_digest;
    const char* message;
    int resets;
};

class UpdateProcedureFailures : public UpdateProcedure,
                                public testing::WithParamInterface<FailureCase> {};

TEST_P(UpdateProcedureFailures, ShowTheMessageKeepTheOldProgramAndEnableStart) {
    const FailureCase& c = GetParam();
    DownloadServer server(c.body);
    if (c.status != 0)
        server.set_error(c.status, "<html>error</html>");
    server.start();
    write_update_section(server.url(), c.right_digest ? sha256_of(c.body) : std::string(64, 'b'));
    EXPECT_EQ(run(), UpdateEnd::failed);
    EXPECT_EQ(view_.messages, Strings{c.message});
    EXPECT_EQ(view_.resets, c.resets);
    EXPECT_FALSE(view_.finished);
    EXPECT_EQ(view_.start_enabled.back(), true);
    EXPECT_EQ(read_whole_file(program_ / "sitecrawler"), "old");
    EXPECT_TRUE(std::filesystem::is_empty(temp_.path())); // no temporary file left
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateProcedureFailures,
    testing::Values(
        FailureCase{"answer_of_1308_bytes", std::string(1308, 'x'), 0, true,
                    "|最新软件下载失败，请多试几次，可能是网络不稳定！", 1},
        FailureCase{"empty_answer", "", 0, true, "友情提示|软件更新失败", 0},
        FailureCase{"error_page", "x", 404, true, "友情提示|软件更新失败", 0},
        FailureCase{"digest_differs", std::string(1309, 'x'), 0, false, "友情提示|软件更新失败", 0},
        FailureCase{"not_an_archive", std::string(1309, 'x'), 0, true, "友情提示|软件更新失败", 0}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(UpdateProcedure, NoDigestInSetIniMeansNoDownload) {
    DownloadServer server("data");
    server.start();
    write_update_section(server.url(), "");
    EXPECT_EQ(run(), UpdateEnd::failed);
    EXPECT_EQ(view_.messages, Strings{"友情提示|软件更新失败"});
    EXPECT_TRUE(server.ranges().empty());
}

TEST_F(UpdateProcedure, AServerDeclaring10GiBIsRefusedBeforeAnythingIsWritten) {
    DownloadServer server(pattern_bytes(64 * 1024));
    server.set_declared_length(std::int64_t{10} << 30);
    server.start();
    write_update_section(server.url(), std::string(64, 'a'));
    EXPECT_EQ(run(), UpdateEnd::failed);
    EXPECT_EQ(view_.messages, Strings{"友情提示|软件更新失败"});
    EXPECT_TRUE(std::filesystem::is_empty(temp_.path()));
    EXPECT_EQ(read_whole_file(program_ / "sitecrawler"), "old");
}

TEST_F(UpdateProcedure, MaxDownloadMbComesFromSetIni) {
    const auto ini = program_ / "set.ini";
    EXPECT_EQ(read_update_settings(program_.path()).download.max_download_bytes,
              std::int64_t{1024} << 20);
    profile_write(ini, "update", "max_download_mb", "5");
    EXPECT_EQ(read_update_settings(program_.path()).download.max_download_bytes, 5 << 20);
    for (const char* wrong : {"0", "-1", "12MB", "9999999"}) {
        profile_write(ini, "update", "max_download_mb", wrong);
        EXPECT_EQ(read_update_settings(program_.path()).download.max_download_bytes,
                  std::int64_t{1024} << 20)
            << wrong;
    }
}

TEST_F(UpdateProcedure, TimeSliceComesFromSetIni) {
    EXPECT_EQ(read_update_settings(program_.path()).download.time_slice_seconds, 300);
    profile_write(program_ / "set.ini", "update", "time_slice", "2");
    EXPECT_EQ(read_update_settings(program_.path()).download.time_slice_seconds, 2);
    profile_write(program_ / "set.ini", "update", "time_slice", "-1");
    EXPECT_EQ(read_update_settings(program_.path()).download.time_slice_seconds, 300);
}
} // namespace
