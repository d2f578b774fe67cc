// Installing into a program folder that holds an old program. Every case states what the folder
// holds afterwards: the old program where the update must not change anything.
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include "tests/updater/updater_fixtures.h"
#include "updater/install.h"

namespace {
namespace fs = std::filesystem;

const std::string old_program = "old program 1.0";
const std::string new_program = "#!/bin/sh\necho 1.1\n";

std::string good_archive() {
    return make_zip({{"sitecrawler", new_program, 0100755},
                     {"update", "new updater", 0100755},
                     {"resources/skin.qss", "new skin"}});
}

struct InstallCase {
    const char* name;
    std::function<std::string()> archive;
    bool wrong_digest = false;
    std::function<void(const fs::path& program_dir)> prepare = {};
    InstallOutcome outcome;
    bool archive_kept; // "update.zip" still in the program folder afterwards
};

class UpdateInstallCases : public testing::TestWithParam<InstallCase> {
protected:
    void SetUp() override {
        write_file(program_ / "sitecrawler", old_program);
        write_file(program_ / "update", "old updater");
        write_file(program_ / "data.mdb", "rows");
    }
    CompletedDownload downloaded(const std::string& bytes) {
        const fs::path file = downloads_ / "~~1234ABCD.tmp";
        write_file(file, bytes);
        return CompletedDownload(file, static_cast<std::int64_t>(bytes.size()));
    }

    TempFolder program_;
    TempFolder downloads_;
};

TEST_P(UpdateInstallCases, LeavesTheProgramFolderAsExpected) {
    const InstallCase& c = GetParam();
    const std::string archive = c.archive();
    if (c.prepare)
        c.prepare(program_.path());
    CompletedDownload download = downloaded(archive);
    const fs::path temp_file = download.file();
    InstallRequest request{program_.path(),
                           "sitecrawler",
                           c.wrong_digest ? std::string(64, '0') : sha256_of(archive),
                           {}};

    EXPECT_EQ(install_update(request, download), c.outcome);

    EXPECT_FALSE(fs::exists(temp_file)); // the download is consumed in every case
    EXPECT_EQ(fs::exists(program_ / "update.zip") && fs::is_regular_file(program_ / "update.zip"),
              c.archive_kept);
    EXPECT_FALSE(fs::exists(program_ / ".update-staging"));
    EXPECT_FALSE(fs::exists(program_ / ".update-backup"));
    EXPECT_EQ(read_file(program_ / "data.mdb"), "rows");
    if (c.outcome == InstallOutcome::installed) {
        EXPECT_EQ(read_file(program_ / "sitecrawler"), new_program);
        EXPECT_EQ(read_file(program_ / "update"), "new updater");
        EXPECT_EQ(read_file(program_ / "resources/skin.qss"), "new skin");
        struct stat info {};
        ASSERT_EQ(::stat((program_ / "sitecrawler").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0111, 0111u);
    } else {
        EXPECT_EQ(read_file(program_ / "sitecrawler"), old_program);
        EXPECT_EQ(read_file(program_ / "update"), "old updater");
        EXPECT_FALSE(fs::exists(program_ / "resources/skin.qss"));
    }
    EXPECT_FALSE(fs::exists(program_.path().parent_path() / "evil-from-update"));
}

INSTANTIATE_TEST_SUITE_P(
    Archives, UpdateInstallCases,
    testing::Values(
        InstallCase{"good_archive", good_archive, false, {}, InstallOutcome::installed, false},
        InstallCase{"bad_hash", good_archive, true, {}, InstallOutcome::verification_failed, false},
        InstallCase{"corrupt_zip",
                    [] { return std::string("PK\3\4 this is not really an archive"); },
                    false,
                    {},
                    InstallOutcome::extraction_failed,
                    true},
        InstallCase{
            "parent_entry",
            [] {
                return make_zip({{"sitecrawler", new_program}, {"../evil-from-update", "x"}});
            },
            false,
            {},
            InstallOutcome::extraction_failed,
            true},
        InstallCase{"absolute_entry",
                    [] {
                        return make_zip({{"sitecrawler", new_program}, {"/tmp/evil", "x"}});
                    },
                    false,
                    {},
                    InstallOutcome::extraction_failed,
                    true},
        InstallCase{"symlink_entry",
                    [] {
                        return make_zip({{"sitecrawler", new_program},
                                         {"evil-link", "../evil-from-update", 0120777}});
                    },
                    false,
                    {},
                    InstallOutcome::extraction_failed,
                    true},
        InstallCase{"without_the_main_program",
                    [] {
                        return make_zip({{"other", "x"}});
                    },
                    false,
                    {},
                    InstallOutcome::extraction_failed,
                    true},
        // "update.zip" cannot be written (a folder holds the name): nothing changes.
        InstallCase{"archive_write_fails", good_archive, false,
                    [](const fs::path& dir) { fs::create_directories(dir / "update.zip/x"); },
                    InstallOutcome::write_failed, false},
        // The last replacement fails (a file where its folder must be): the others are put back.
        InstallCase{"replacement_fails", good_archive, false,
                    [](const fs::path& dir) { write_file(dir / "resources", "a file"); },
                    InstallOutcome::extraction_failed, true}),
    [](const testing::TestParamInfo<InstallCase>& info) { return std::string(info.param.name); });

TEST(UpdateInstall, AnExecutableProgramStaysExecutableWithoutUnixModesInTheArchive) {
    TempFolder program;
    TempFolder downloads;
    write_file(program / "sitecrawler", old_program);
    fs::permissions(program / "sitecrawler", fs::perms::owner_all);
    const std::string archive = make_zip({{"sitecrawler", new_program, 0100644}});
    write_file(downloads / "a", archive);
    CompletedDownload download(downloads / "a", static_cast<std::int64_t>(archive.size()));
    InstallRequest request{program.path(), "sitecrawler", sha256_of(archive), {}};
    ASSERT_EQ(install_update(request, download), InstallOutcome::installed);
    EXPECT_EQ(read_file(program / "sitecrawler"), new_program);
    EXPECT_NE(fs::status(program / "sitecrawler").permissions() & fs::perms::owner_exec,
              fs::perms::none);
}

TEST(UpdateInstall, FailureAnswerAndNothingReturnedAreNotInstalled) {
    TempFolder program;
    TempFolder downloads;
    write_file(program / "sitecrawler", old_program);
    const std::string answer(failure_answer_length, 'x');
    write_file(downloads / "answer", answer);
    CompletedDownload download(downloads / "answer", failure_answer_length);
    InstallRequest request{program.path(), "sitecrawler", sha256_of(answer), {}};
    EXPECT_EQ(install_update(request, download), InstallOutcome::failure_answer);
    CompletedDownload nothing;
    EXPECT_EQ(install_update(request, nothing), InstallOutcome::nothing_returned);
    EXPECT_FALSE(fs::exists(program / "update.zip"));
    EXPECT_EQ(read_file(program / "sitecrawler"), old_program);
}

TEST(UpdateInstall, AMainProgramNameWithAFolderIsRefused) {
    TempFolder program;
    TempFolder downloads;
    const std::string archive = good_archive();
    write_file(downloads / "a", archive);
    CompletedDownload download(downloads / "a", static_cast<std::int64_t>(archive.size()));
    InstallRequest request{program.path(), "../sitecrawler", sha256_of(archive), {}};
    EXPECT_EQ(install_update(request, download), InstallOutcome::verification_failed);
    EXPECT_FALSE(fs::exists(program / "update.zip"));
}
TEST(UpdateInstall, TheUsersDatabaseAndSettingsAreKeptAndOnlyAMissingOneIsAdded) {
    TempFolder downloads;
    const std::string archive = make_zip({{"sitecrawler", new_program, 0100755},
                                          {"data.mdb", "empty shipped database"},
                                          {"set.ini", "[settings]\n"}});
    for (const bool had_data : {true, false}) {
        TempFolder program;
        write_file(program / "sitecrawler", old_program);
        if (had_data) {
            write_file(program / "data.mdb", "rows");
            write_file(program / "set.ini", "[update]\nname=sitecrawler\n");
        }
        write_file(downloads / "a", archive);
        CompletedDownload download(downloads / "a", static_cast<std::int64_t>(archive.size()));
        InstallRequest request{program.path(), "sitecrawler", sha256_of(archive), {}};
        ASSERT_EQ(install_update(request, download), InstallOutcome::installed);
        EXPECT_EQ(read_file(program / "sitecrawler"), new_program);
        EXPECT_EQ(read_file(program / "data.mdb"), had_data ? "rows" : "empty shipped database");
        EXPECT_EQ(read_file(program / "set.ini"),
                  had_data ? "[update]\nname=sitecrawler\n" : "[settings]\n");
    }
}
} // namespace
