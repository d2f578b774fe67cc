// From sitecrawler 1.0 to an installed 1.1: the start-up check against a local information file,
// then the real `update --headless` run from a copy in a temporary program folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sys/wait.h>

#include "common/net/http.h"
#include "common/net/http_profile.h"
#include "common/platform/instance_lock.h"
#include "common/platform/profile.h"
#include "common/text/charset.h"
#include "tests/servers/download_server.h"
#include "tests/servers/lock_holder.h"
#include "tests/servers/test_ca.h"
#include "tests/updater/updater_fixtures.h"
#include "updater/archive_extract.h"
#include "updater/install.h"
#include "updater/update_check.h"

using namespace updater;

namespace {
namespace fs = std::filesystem;

const std::string program_1_0 = "#!/bin/sh\necho sitecrawler 1.0\n";
const std::string program_1_1 = "#!/bin/sh\necho sitecrawler 1.1\n";

struct ProcessRun {
    int exit_code = -1;
    std::string output;
};

// Runs `command` through the shell, bounded to 60 s; its output and exit code.
ProcessRun run(const std::string& command) {
    ProcessRun result;
    FILE* pipe = ::popen(("timeout 60 " + command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        result.output.append(buffer, got);
    const int status = ::pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class UpdateEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(UPDATE_PROGRAM, program_ / "update");
        write_whole_file(program_ / "sitecrawler", program_1_0);
        fs::permissions(program_ / "sitecrawler", fs::perms::owner_all);
        fs::create_directories(program_ / "tmp");
    }
    // Over HTTPS when `ca` is given, with the server certificate it signed.
    void serve(const std::string& archive, const std::string& digest, const TestCa* ca = nullptr) {
        server_ = ca ? std::make_unique<DownloadServer>(archive, *ca)
                     : std::make_unique<DownloadServer>(archive);
        server_->server().http().Get("/info.ini",
                                     [this](const httplib::Request&, httplib::Response& response) {
                                         response.set_content(info_, "text/plain");
                                     });
        server_->start();
        info_ = "[update]\nversion=1.1\nnotice=修正了一些问题\npath=" + server_->url() +
                "\nsha256=" + digest + "\n";
        profile_write(program_ / "set.ini", "settings", "update_info_url",
                      server_->url("/info.ini"));
    }
    // sitecrawler 1.0's start-up step; the updater is run by the test instead of being spawned.
    void start_up_check() {
        std::vector<std::string> shown;
        EXPECT_TRUE(hand_off_to_updater(
            program_.path(), "1.0", "sitecrawler",
            [&](const UpdateCheck& check) {
                shown.push_back(gbk_to_utf8(check.latest_version + "|" + check.notice));
            },
            [](const fs::path&) { return true; }));
        EXPECT_EQ(shown, std::vector<std::string>{"1.1|修正了一些问题"});
    }
    ProcessRun run_updater() {
        return run("env tmp='" + (program_ / "tmp").string() + "' '" +
                   (program_ / "update").string() + "' --headless");
    }

    TempFolder program_;
    std::unique_ptr<DownloadServer> server_;
    std::string info_;
};

TEST_F(UpdateEndToEnd, UpdatesSitecrawlerFrom1_0To1_1) {
    const std::string archive =
        make_zip({{"sitecrawler", program_1_1, 0100755}, {"resources/notes.txt", "1.1"}});
    serve(archive, sha256_of(archive));
    start_up_check();

    const ProcessRun updater = run_updater();
    EXPECT_EQ(updater.exit_code, 0) << updater.output;
    for (const char* line : {"正在连接Internet\n", "服务器支持网络续传\n", "下载完毕\n",
                             "友情提示：软件更新完成，请重启软件即可。\n"})
        EXPECT_NE(updater.output.find(line), std::string::npos) << line << updater.output;
    EXPECT_EQ(run("'" + (program_ / "sitecrawler").string() + "'").output, "sitecrawler 1.1\n");
    EXPECT_EQ(read_whole_file(program_ / "resources/notes.txt"), "1.1");
    EXPECT_FALSE(fs::exists(program_ / "update.zip"));
    EXPECT_TRUE(fs::is_empty(program_ / "tmp"));
    EXPECT_EQ(server_->ranges(), std::vector<std::string>{"bytes=0-"});
}

// A copy installed by a package is its package manager's to update: the start-up check still
// tells of 1.1, but `update` replaces nothing and downloads nothing.
TEST_F(UpdateEndToEnd, AnInstalledCopyRefusesToReplaceItsFiles) {
    const std::string archive = make_zip({{"sitecrawler", program_1_1, 0100755}});
    serve(archive, sha256_of(archive));
    write_whole_file(program_ / "installed-copy", "");
    start_up_check();

    const ProcessRun updater = run_updater();
    EXPECT_EQ(updater.exit_code, 1) << updater.output;
    EXPECT_NE(updater.output.find("请用系统的软件包管理器（如 apt）更新"), std::string::npos)
        << updater.output;
    EXPECT_EQ(read_whole_file(program_ / "sitecrawler"), program_1_0);
    EXPECT_TRUE(server_->ranges().empty());
}

// set.ini's ca_file names a private certificate authority: the start-up check (after the
// configuration that sitecrawler's start-up does) and the updater's download both trust it.
TEST_F(UpdateEndToEnd, UpdatesOverHttpsFromAPrivateCertificateAuthority) {
    TestCa ca;
    const std::string archive = make_zip({{"sitecrawler", program_1_1, 0100755}});
    serve(archive, sha256_of(archive), &ca);
    ASSERT_EQ(server_->url().substr(0, 8), "https://");
    profile_write(program_ / "set.ini", "settings", "ca_file", ca.ca_file().string());
    const HttpSettings before = http_settings();
    http_configure_from_profile(program_ / "set.ini");
    start_up_check();
    http_configure(before);

    const ProcessRun updater = run_updater();
    EXPECT_EQ(updater.exit_code, 0) << updater.output;
    EXPECT_NE(updater.output.find("下载完毕\n"), std::string::npos) << updater.output;
    EXPECT_EQ(run("'" + (program_ / "sitecrawler").string() + "'").output, "sitecrawler 1.1\n");
    EXPECT_EQ(server_->ranges(), std::vector<std::string>{"bytes=0-"});
}

// update replaces sitecrawler's files: not while sitecrawler (or another update) runs there.
TEST_F(UpdateEndToEnd, AnotherRunningProgramInTheFolderLeavesItAlone) {
    const std::string archive = make_zip({{"sitecrawler", program_1_1, 0100755}});
    serve(archive, sha256_of(archive));
    start_up_check();
    LockHolder running(program_.path());
    ASSERT_TRUE(running.holds());

    const ProcessRun refused = run_updater();
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(
        refused.output.find("update: sitecrawler或update已经在这个文件夹运行，请先关闭它！！！\n"),
        std::string::npos)
        << refused.output;
    EXPECT_TRUE(server_->ranges().empty());
    EXPECT_EQ(read_whole_file(program_ / "sitecrawler"), program_1_0);

    running.kill();
    EXPECT_EQ(run_updater().exit_code, 0);
    EXPECT_EQ(read_whole_file(program_ / "sitecrawler"), program_1_1);
}

// A lock file that cannot be opened is no running program: its name and the cause are said.
TEST_F(UpdateEndToEnd, ALockFileThatCannotBeOpenedIsNamed) {
    const std::string archive = make_zip({{"sitecrawler", program_1_1, 0100755}});
    serve(archive, sha256_of(archive));
    start_up_check();
    const fs::path lock_file = program_ / ".sitecrawler.lock";
    fs::create_symlink(program_ / "elsewhere", lock_file);

    const ProcessRun refused = run_updater();
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.output.find("无法打开锁文件：" + lock_file.string() +
                                  "（这是一个符号链接，为安全起见不跟随它）\n"),
              std::string::npos)
        << refused.output;
    EXPECT_FALSE(fs::exists(program_ / "elsewhere"));
    EXPECT_TRUE(server_->ranges().empty());
}

// Neither reads a display: without one, Qt would end the program.
TEST_F(UpdateEndToEnd, HelpVersionAndAWrongCommandLineNeedNoDisplay) {
    const auto without_display = [this](const std::string& arg) {
        return run("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                   (program_ / "update").string() + "' " + arg);
    };
    const ProcessRun help = without_display("--help");
    EXPECT_EQ(help.exit_code, 0) << help.output;
    EXPECT_NE(help.output.find("--headless"), std::string::npos) << help.output;
    const ProcessRun version = without_display("--version");
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.output, "update 1.0\n");
    const ProcessRun wrong = without_display("--bogus");
    EXPECT_EQ(wrong.exit_code, 2);
    EXPECT_EQ(wrong.output, "update: unknown argument --bogus (see --help)\n");
}

// The window without a display says which it could not open, where Qt would abort (134).
TEST_F(UpdateEndToEnd, TheWindowWithoutADisplaySaysSoAndEndsWith1) {
    const ProcessRun run_without_display =
        run("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE '" +
            (program_ / "update").string() + "'");
    EXPECT_EQ(run_without_display.exit_code, 1);
    EXPECT_EQ(run_without_display.output, "update: 无法打开显示 DISPLAY（未设置）\n");
    EXPECT_EQ(read_whole_file(program_ / "sitecrawler"), program_1_0);
}

TEST_F(UpdateEndToEnd, ATamperedArchiveLeaves1_0InPlaceAndFails) {
    const std::string archive = make_zip({{"sitecrawler", program_1_1, 0100755}});
    serve(archive, std::string(64, 'e'));
    start_up_check();

    const ProcessRun updater = run_updater();
    EXPECT_NE(updater.exit_code, 0);
    EXPECT_NE(updater.output.find("友情提示：软件更新失败\n"), std::string::npos) << updater.output;
    EXPECT_EQ(read_whole_file(program_ / "sitecrawler"), program_1_0);
    EXPECT_TRUE(fs::is_empty(program_ / "tmp"));
}
TEST_F(UpdateEndToEnd, ABrokenOffDownloadIsResumedByTheNextRunAndRemovedAfterTheInstall) {
    const std::string new_program = program_1_1 + "# " + pattern_bytes(40000) + "\n";
    const std::string archive = make_zip({{"sitecrawler", new_program, 0100755}});
    serve(archive, sha256_of(archive));
    start_up_check();
    server_->set_cut_at(20000); // the connection breaks there

    EXPECT_NE(run_updater().exit_code, 0);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(program_ / "tmp"))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(fs::path(left[1]).extension(), ".tmp");
    EXPECT_EQ(fs::file_size(program_ / "tmp" / left[1]), 20000u);

    server_->set_cut_at(0);
    const ProcessRun updater = run_updater();
    EXPECT_EQ(updater.exit_code, 0) << updater.output;
    EXPECT_EQ(read_whole_file(program_ / "sitecrawler"), new_program);
    EXPECT_EQ(server_->ranges(), (std::vector<std::string>{"bytes=0-", "bytes=20000-"}));
    EXPECT_EQ(server_->if_ranges(), (std::vector<std::string>{"", server_->etag()}));
    EXPECT_TRUE(fs::is_empty(program_ / "tmp"));
}

TEST_F(UpdateEndToEnd, AStartAfterAKillMidInstallPutsTheOldProgramBackFirst) {
    // An install killed between keeping the old program in the backup and renaming the new one
    // over it.
    const std::string archive = make_zip({{"sitecrawler", program_1_1, 0100755}});
    write_whole_file(program_ / "downloaded", archive);
    CompletedDownload download(program_ / "downloaded", static_cast<std::int64_t>(archive.size()));
    int steps = 0;
    ASSERT_EQ(install_update({program_.path(), "sitecrawler", sha256_of(archive), {}}, download,
                             [&] { return ++steps < 4; }),
              InstallOutcome::interrupted);
    ASSERT_TRUE(fs::exists(program_ / ".update-backup/sitecrawler"));

    // The next update is refused; the program is back all the same.
    serve(archive, std::string(64, 'e'));
    start_up_check();
    const ProcessRun updater = run_updater();
    EXPECT_NE(updater.exit_code, 0);
    EXPECT_EQ(read_whole_file(program_ / "sitecrawler"), program_1_0);
    for (const char* left : {".update-backup", ".update-staging", ".update-journal"})
        EXPECT_FALSE(fs::exists(program_ / left)) << left;
}

// The built programs in a program folder, and the same programs of the next version (the marks
// after the executable's bytes, which the loader ignores, tell them apart).
struct ProgramVersions {
    std::map<std::string, std::string> old_files, new_files;
    std::string archive;
};

ProgramVersions program_versions() {
    ProgramVersions versions;
    versions.old_files = {{"sitecrawler", read_whole_file(SITECRAWLER_PROGRAM)},
                          {"update", read_whole_file(UPDATE_PROGRAM)},
                          {"lib/notes.txt", "1.0"},
                          {"data.mdb", "rows"}};
    versions.new_files = versions.old_files;
    std::vector<ZipEntry> entries;
    for (const char* name : {"sitecrawler", "update", "lib/notes.txt"}) {
        versions.new_files[name] += "\n1.1\n";
        entries.push_back({name, versions.new_files[name], 0100755});
    }
    versions.archive = make_zip(entries);
    return versions;
}

// Every regular file below `dir` (hidden ones too, so that a leftover of the install shows) but
// the lock file, which the started program leaves.
std::map<std::string, std::string> folder_files(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path() != instance_lock_file(dir))
            files[entry.path().lexically_relative(dir).string()] = read_whole_file(entry.path());
    }
    return files;
}

class KilledInstallThenStart : public testing::TestWithParam<std::string> {};

// For every step of an install, a kill there leaves each program file in the folder (so that
// either program can start), and the next start of the program named by the parameter finishes
// the install or rolls it back before anything else.
TEST_P(KilledInstallThenStart, LeavesEveryProgramFileAndTheStartCompletesOrRollsBack) {
    const ProgramVersions versions = program_versions();
    const std::string digest = sha256_of(versions.archive);
    TempFolder user_data;
    int rolled_back = 0, finished = 0;
    bool completed = false;
    for (int k = 1; !completed && k < 100; ++k) {
        TempFolder program;
        fs::create_directories(program / "lib");
        for (const auto& [name, content] : versions.old_files)
            write_whole_file(program / name, content);
        for (const char* name : {"sitecrawler", "update"})
            fs::permissions(program / name, fs::perms::owner_all);
        write_whole_file(program / "downloaded", versions.archive);
        CompletedDownload download(program / "downloaded",
                                   static_cast<std::int64_t>(versions.archive.size()));
        int steps = 0;
        completed = install_update({program.path(), "sitecrawler", digest, {}}, download,
                                   [&] { return ++steps < k; }) == InstallOutcome::installed;
        for (const auto& [name, content] : versions.old_files) {
            const std::string now = read_whole_file(program / name);
            EXPECT_TRUE(now == content || now == versions.new_files.at(name))
                << name << " after a kill at step " << k;
        }

        // Without an address `update` ends at once, as does `sitecrawler --headless` without one.
        const ProcessRun start = run("env XDG_DATA_HOME='" + user_data.path().string() + "' tmp='" +
                                     user_data.path().string() + "' '" +
                                     (program / GetParam()).string() + "' --headless");
        EXPECT_NE(start.exit_code, -1) << start.output;
        const auto after = folder_files(program.path());
        EXPECT_TRUE(after == versions.old_files || after == versions.new_files)
            << GetParam() << " started after a kill at step " << k;
        rolled_back += after == versions.old_files;
        finished += after == versions.new_files;
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(rolled_back, 3); // the renames of three files, each undone
    EXPECT_GT(finished, 1);    // the steps after the commit
}

INSTANTIATE_TEST_SUITE_P(Programs, KilledInstallThenStart, testing::Values("update", "sitecrawler"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

// One version string: what both programs say to --version, the package's and the manual pages'.
TEST(ProgramVersion, BothProgramsThePackageAndTheManualPagesShowOne) {
    const std::string version = PACKAGE_VERSION;
    EXPECT_EQ(run("'" SITECRAWLER_PROGRAM "' --version").output, "sitecrawler " + version + "\n");
    EXPECT_EQ(run("'" UPDATE_PROGRAM "' --version").output, "update " + version + "\n");
    for (const char* page : {"sitecrawler.1", "sitecrawler-update.1"}) {
        const std::string text = read_whole_file(fs::path(MANUAL_PAGES) / page);
        EXPECT_NE(text.substr(0, text.find('\n')).find("\"sitecrawler " + version + "\""),
                  std::string::npos)
            << page;
    }
}
} // namespace

namespace {
TEST(UpdateRelease, ScriptWritesAnArchiveAndAMatchingInformationFile) {
    TempFolder program;
    TempFolder out;
    write_whole_file(program / "sitecrawler", program_1_1);
    fs::permissions(program / "sitecrawler", fs::perms::owner_all);
    write_whole_file(program / "update", "updater");
    write_whole_file(program / "data.mdb", "database");
    const ProcessRun release =
        run("bash '" SOURCE_DIR "/scripts/release' --no-build --program-dir '" +
            program.path().string() + "' --out '" + out.path().string() +
            "' --url https://downloads.example.com/sc/ --notice '第一行\\n第二行'");
    ASSERT_EQ(release.exit_code, 0) << release.output;

    const auto info = parse_update_info(read_whole_file(out / "update.ini"));
    ASSERT_TRUE(info.has_value()) << read_whole_file(out / "update.ini");
    EXPECT_EQ(info->version, current_version());
    EXPECT_EQ(gbk_to_utf8(info->notice), "第一行\r\n第二行");
    const std::string archive_name = "sitecrawler-" + current_version() + ".zip";
    EXPECT_EQ(info->download_address, "https://downloads.example.com/sc/" + archive_name);
    EXPECT_EQ(info->sha256, sha256_of(read_whole_file(out / archive_name)));
    const auto files = extract_to_staging(out / archive_name, out / "staging");
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(*files, (std::vector<fs::path>{"sitecrawler", "update", "data.mdb"}));
    EXPECT_EQ(fs::status(out / "staging/sitecrawler").permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec);
}
} // namespace
