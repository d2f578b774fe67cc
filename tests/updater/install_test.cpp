// Installing into a program folder that holds an old program. Every case states what the folder
// holds afterwards: the old program where the update must not change anything.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sys/stat.h>

#include "tests/updater/updater_fixtures.h"
#include "updater/install.h"
#include "updater/replacement.h"

using namespace updater;

namespace {
namespace fs = std::filesystem;

// Differs from `new_program`, so reading one file back tells which version the folder holds.
const std::string old_program = "old program 1.0";
const std::string new_program = "#!/bin/sh\necho 1.1\n";

// The skin entry lies in a folder that `SetUp` does not create, so a successful install has to
// make `resources` itself, not just replace files that are already there.
std::string good_archive() {
    return make_zip({{"sitecrawler", new_program, 0100755},
                     {"update", "new updater", 0100755},
                     {"resources/skin.qss", "new skin"}});
}

// One row of the table below. `archive` is a function rather than a string, so the zip is built
// inside the running test and not while the list of cases is put together.
struct InstallCase {
    const char* name;
    std::function<std::string()> archive;
    // When set, the request carries 64 zero digits in place of the digest of the archive; the
    // archive bytes themselves stay intact.
    bool wrong_digest = false;
    // Runs after `SetUp` and before the install, to put the folder into a special state. It may be
    // empty; the test checks for that first, because calling an empty `std::function` throws.
    std::function<void(const fs::path& program_dir)> prepare = {};
    // Also selects the checks: `installed` expects the new contents, and any other value expects
    // the old program untouched.
    InstallOutcome outcome;
};

class UpdateInstallCases : public testing::TestWithParam<InstallCase> {
protected:
    // None of the case archives holds `data.mdb`, so it must still read "rows" whatever the
    // outcome is.
    void SetUp() override {
        write_whole_file(program_ / "sitecrawler", old_program);
        write_whole_file(program_ / "update", "old updater");
        write_whole_file(program_ / "data.mdb", "rows");
    }
    // Writes the bytes outside the program folder and announces their exact size, so a refusal in
    // these cases never comes from a size that does not match the file.
    CompletedDownload downloaded(const std::string& bytes) {
        const fs::path file = downloads_ / "~~1234ABCD.tmp";
        write_whole_file(file, bytes);
        return CompletedDownload(file, static_cast<std::int64_t>(bytes.size()));
    }

    TempFolder program_;
    TempFolder downloads_;
};

TEST_P(UpdateInstallCases, LeavesTheProgramFolderAsExpected) {
    const InstallCase& c = GetParam();
    // Kept in a variable because the same bytes are both written as the download and hashed for
    // the request. That is why even the corrupt archive has a matching digest and gets as far as
    // extraction.
    const std::string archive = c.archive();
    if (c.prepare)
        c.prepare(program_.path());
    CompletedDownload download = downloaded(archive);
    // The path is copied before the install, since the checks below need it after the download has
    // been used up.
    const fs::path temp_file = download.file();
    InstallRequest request{program_.path(),
                           "sitecrawler",
                           c.wrong_digest ? std::string(64, '0') : sha256_of(archive),
                           {}};

    EXPECT_EQ(install_update(request, download), c.outcome);

    // The check on `update.zip` asks for a regular file and not for mere existence:
    // `archive_write_fails` puts a folder of that name there itself, and that folder may stay.
    EXPECT_FALSE(fs::exists(temp_file)); // the download is consumed in every case
    // and the archive is gone, also when it was refused
    EXPECT_FALSE(fs::is_regular_file(program_ / "update.zip"));
    // The working folders must be gone after a refusal as well as after a success; a leftover
    // backup would be taken up by the next recovery.
    EXPECT_FALSE(fs::exists(program_ / ".update-staging"));
    EXPECT_FALSE(fs::exists(program_ / ".update-backup"));
    EXPECT_EQ(read_whole_file(program_ / "data.mdb"), "rows");
    if (c.outcome == InstallOutcome::installed) {
        EXPECT_EQ(read_whole_file(program_ / "sitecrawler"), new_program);
        EXPECT_EQ(read_whole_file(program_ / "update"), "new updater");
        EXPECT_EQ(read_whole_file(program_ / "resources/skin.qss"), "new skin");
        // `struct` is needed because `stat` names a function too. The call is asserted, so the
        // mode bits are not judged when it fails. The archive stores 0755, and 0755 & 0111 gives
        // 0111: owner, group and others may all execute.
        struct stat info {};
        ASSERT_EQ(::stat((program_ / "sitecrawler").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0111, 0111u);
    } else {
        // In `replacement_fails` the name `resources` belongs to a plain file. `fs::exists` on a
        // path below it reports false instead of throwing, so the same check serves that case too.
        EXPECT_EQ(read_whole_file(program_ / "sitecrawler"), old_program);
        EXPECT_EQ(read_whole_file(program_ / "update"), "old updater");
        EXPECT_FALSE(fs::exists(program_ / "resources/skin.qss"));
    }
    // Seen from the program folder, "../evil-from-update" is this sibling path. The check runs for
    // all cases, not only for those whose archive names it.
    EXPECT_FALSE(fs::exists(program_.path().parent_path() / "evil-from-update"));
}

// The last argument turns `name` into the test's name, so names must be unique and made of
// letters, digits and underscores. Only the cases with `wrong_digest` expect
// `verification_failed`; the others carry the right digest and must fail, if at all, at a later
// stage.
INSTANTIATE_TEST_SUITE_P(
    Archives, UpdateInstallCases,
    testing::Values(
        InstallCase{"good_archive", good_archive, false, {}, InstallOutcome::installed},
        InstallCase{"bad_hash", good_archive, true, {}, InstallOutcome::verification_failed},
        // What an install killed after writing the archive left is not kept either.
        InstallCase{"bad_hash_after_a_killed_install", good_archive, true,
                    [](const fs::path& dir) { write_whole_file(dir / "update.zip", "left"); },
                    InstallOutcome::verification_failed},
        InstallCase{"corrupt_zip",
                    [] { return std::string("PK\3\4 this is not really an archive"); },
                    false,
                    {},
                    InstallOutcome::extraction_failed},
        InstallCase{
            "parent_entry",
            [] {
                // The main program is present and valid here and in the next cases, so the second
                // entry alone must cause the refusal of the whole archive.
                return make_zip({{"sitecrawler", new_program}, {"../evil-from-update", "x"}});
            },
            false,
            {},
            InstallOutcome::extraction_failed},
        InstallCase{"absolute_entry",
                    [] {
                        return make_zip({{"sitecrawler", new_program}, {"/tmp/evil", "x"}});
                    },
                    false,
                    {},
                    InstallOutcome::extraction_failed},
        InstallCase{"symlink_entry",
                    [] {
                        // Mode 0120777 marks the entry as a symbolic link, and the entry's content
                        // is then the link's target, here a path outside the folder.
                        return make_zip({{"sitecrawler", new_program},
                                         {"evil-link", "../evil-from-update", 0120777}});
                    },
                    false,
                    {},
                    InstallOutcome::extraction_failed},
        InstallCase{"an_entry_named_like_the_journal",
                    [] {
                        // The recovery reads a file of this name in the program folder, so an
                        // archive must not be able to supply one.
                        return make_zip({{"sitecrawler", new_program}, {".update-journal", "x"}});
                    },
                    false,
                    {},
                    InstallOutcome::extraction_failed},
        InstallCase{"without_the_main_program",
                    [] {
                        // A well-formed zip with a matching digest: it is refused only because the
                        // program named in the request is not in it.
                        return make_zip({{"other", "x"}});
                    },
                    false,
                    {},
                    InstallOutcome::extraction_failed},
        // "update.zip" cannot be written (a folder holds the name): nothing changes.
        InstallCase{"archive_write_fails", good_archive, false,
                    [](const fs::path& dir) { fs::create_directories(dir / "update.zip/x"); },
                    InstallOutcome::write_failed},
        // The last replacement fails (a file where its folder must be): the others are put back.
        InstallCase{"replacement_fails", good_archive, false,
                    [](const fs::path& dir) { write_whole_file(dir / "resources", "a file"); },
                    InstallOutcome::extraction_failed}),
    [](const testing::TestParamInfo<InstallCase>& info) { return std::string(info.param.name); });

// The old program is executable and the archive's entry has mode 0644, without any execute bit.
// The installed file must be executable all the same, or the update would leave a program that
// cannot be started.
TEST(UpdateInstall, AnExecutableProgramStaysExecutableWithoutUnixModesInTheArchive) {
    TempFolder program;
    TempFolder downloads;
    write_whole_file(program / "sitecrawler", old_program);
    fs::permissions(program / "sitecrawler", fs::perms::owner_all);
    const std::string archive = make_zip({{"sitecrawler", new_program, 0100644}});
    write_whole_file(downloads / "a", archive);
    CompletedDownload download(downloads / "a", static_cast<std::int64_t>(archive.size()));
    InstallRequest request{program.path(), "sitecrawler", sha256_of(archive), {}};
    ASSERT_EQ(install_update(request, download), InstallOutcome::installed);
    EXPECT_EQ(read_whole_file(program / "sitecrawler"), new_program);
    EXPECT_NE(fs::status(program / "sitecrawler").permissions() & fs::perms::owner_exec,
              fs::perms::none);
}

// The digest fits the answer, so it is the length that must make the install report
// `failure_answer` and not `verification_failed`. A default-constructed download stands for no
// file at all and has an outcome of its own.
TEST(UpdateInstall, FailureAnswerAndNothingReturnedAreNotInstalled) {
    TempFolder program;
    TempFolder downloads;
    write_whole_file(program / "sitecrawler", old_program);
    const std::string answer(failure_answer_length, 'x');
    write_whole_file(downloads / "answer", answer);
    CompletedDownload download(downloads / "answer", failure_answer_length);
    InstallRequest request{program.path(), "sitecrawler", sha256_of(answer), {}};
    EXPECT_EQ(install_update(request, download), InstallOutcome::failure_answer);
    CompletedDownload nothing;
    EXPECT_EQ(install_update(request, nothing), InstallOutcome::nothing_returned);
    EXPECT_FALSE(fs::exists(program / "update.zip"));
    EXPECT_EQ(read_whole_file(program / "sitecrawler"), old_program);
}

// Archive and digest are both good, so the name in the request is the only ground for refusal. It
// would lead out of the program folder.
TEST(UpdateInstall, AMainProgramNameWithAFolderIsRefused) {
    TempFolder program;
    TempFolder downloads;
    const std::string archive = good_archive();
    write_whole_file(downloads / "a", archive);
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
    // First round: both files exist and keep their contents although the archive ships others.
    // Second round: neither exists, so the shipped ones are put in. Each round has a fresh program
    // folder.
    for (const bool had_data : {true, false}) {
        TempFolder program;
        write_whole_file(program / "sitecrawler", old_program);
        if (had_data) {
            write_whole_file(program / "data.mdb", "rows");
            write_whole_file(program / "set.ini", "[update]\nname=sitecrawler\n");
        }
        // Written anew in each round, because an install consumes the downloaded file.
        write_whole_file(downloads / "a", archive);
        CompletedDownload download(downloads / "a", static_cast<std::int64_t>(archive.size()));
        InstallRequest request{program.path(), "sitecrawler", sha256_of(archive), {}};
        ASSERT_EQ(install_update(request, download), InstallOutcome::installed);
        EXPECT_EQ(read_whole_file(program / "sitecrawler"), new_program);
        EXPECT_EQ(read_whole_file(program / "data.mdb"),
                  had_data ? "rows" : "empty shipped database");
        EXPECT_EQ(read_whole_file(program / "set.ini"),
                  had_data ? "[update]\nname=sitecrawler\n" : "[settings]\n");
    }
}

// Every regular file of the folder (hidden ones too, so that a leftover backup or journal shows)
// and its content; "update.zip" left out, as a killed install leaves it for the next one.
using Snapshot = std::map<std::string, std::string>;
// Keys are paths relative to `dir`, such as "lib/libsc.so", so snapshots of different temporary
// folders can be compared. Folders get no entry: an empty one left behind does not make two
// snapshots differ.
Snapshot snapshot(const fs::path& dir) {
    Snapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string relative = entry.path().lexically_relative(dir).string();
        if (entry.is_regular_file() && relative != "update.zip")
            files[relative] = read_whole_file(entry.path());
    }
    return files;
}

// Covers the different fates of a file: replaced at the top level, replaced in a subfolder,
// shipped but kept (`data.mdb`), and not in the archive at all (`notes.txt`).
void fill_old_program_folder(const fs::path& dir) {
    write_whole_file(dir / "sitecrawler", old_program);
    write_whole_file(dir / "update", "old updater");
    fs::create_directories(dir / "lib");
    write_whole_file(dir / "lib/libsc.so", "old library");
    write_whole_file(dir / "data.mdb", "rows");
    write_whole_file(dir / "notes.txt", "only in the old folder");
}

// Four of these entries are moved in: three replace an old file and the skin is new. The fifth,
// `data.mdb`, meets the user's own and is left out.
std::string archive_of_the_new_version() {
    return make_zip({{"sitecrawler", new_program, 0100755},
                     {"update", "new updater", 0100755},
                     {"lib/libsc.so", "new library"},
                     {"resources/skin.qss", "new skin"},
                     {"data.mdb", "shipped database"}});
}

// The digest is computed from whatever bytes are passed, so even a broken archive gets past
// verification. Without `after_step` the install runs through uninterrupted.
InstallOutcome install(const fs::path& program_dir, const std::string& archive,
                       InstallStepHook after_step = {}) {
    TempFolder downloads;
    write_whole_file(downloads / "a", archive);
    CompletedDownload download(downloads / "a", static_cast<std::int64_t>(archive.size()));
    InstallRequest request{program_dir, "sitecrawler", sha256_of(archive), {}};
    return install_update(request, download, after_step);
}

// What the start after the kill does: `update` starting (its recovery), or an install that is
// refused (an archive that does not extract).
enum class NextStart { recovery, refused_install };

class UpdateInstallKilled : public testing::TestWithParam<NextStart> {};

// Each file of the old folder is there, with its old content or its new one.
void expect_every_program_file(const fs::path& dir, const Snapshot& old_files,
                               const Snapshot& new_files, int k) {
    // Only files of the old folder are looked at; a purely new one such as the skin may rightly be
    // absent midway. "(missing)" equals none of the contents used, so an absent file fails the
    // check and shows up in the message.
    for (const auto& [name, old_content] : old_files) {
        const auto found = new_files.find(name);
        const std::string content =
            fs::is_regular_file(dir / name) ? read_whole_file(dir / name) : "(missing)";
        EXPECT_TRUE(content == old_content ||
                    (found != new_files.end() && content == found->second))
            << name << " after a kill at step " << k << ": " << content;
    }
}

// The hook stops the install after step k, as `kill -9` would, for every k in turn: no moment
// leaves a program file missing, and the next start brings the folder to one version.
TEST_P(UpdateInstallKilled, AtAnyStepTheNextStartLeavesTheFolderAllOldOrAllNew) {
    const std::string archive = archive_of_the_new_version();
    Snapshot old_files, new_files;
    {
        // An undisturbed install supplies the two reference states that each killed run is
        // compared with.
        TempFolder program;
        fill_old_program_folder(program.path());
        old_files = snapshot(program.path());
        ASSERT_EQ(install(program.path(), archive), InstallOutcome::installed);
        new_files = snapshot(program.path());
    }
    int rolled_back = 0, finished = 0;
    bool completed = false;
    // The limit of 100 only keeps the loop from running on if the install never completes;
    // `completed` is then still false and the check after the loop fails.
    for (int k = 1; !completed && k < 100; ++k) {
        TempFolder program;
        fill_old_program_folder(program.path());
        // The hook answers true for the first k - 1 calls and false on call k. With k = 3 it gives
        // true, true, false, so the install stops after its third step.
        int steps = 0;
        const InstallOutcome outcome =
            install(program.path(), archive, [&] { return ++steps < k; });
        // Once k is larger than the number of steps, the hook never says stop and the install
        // completes. That last round still goes through the checks below, so the next start must
        // also cope with a folder that needs no repair.
        completed = outcome == InstallOutcome::installed;
        if (!completed) {
            ASSERT_EQ(outcome, InstallOutcome::interrupted) << "step " << k;
        }
        expect_every_program_file(program.path(), old_files, new_files, k);

        // A refused install must tidy up after the killed one before it turns down its own
        // archive; otherwise the folder would stay mixed.
        if (GetParam() == NextStart::recovery)
            EXPECT_TRUE(recover_interrupted_install(program.path())) << "step " << k;
        else
            EXPECT_EQ(install(program.path(), "PK\3\4 not an archive"),
                      InstallOutcome::extraction_failed)
                << "step " << k;

        // Hidden files count in a snapshot, so a leftover journal or backup file makes it equal to
        // neither version.
        const Snapshot after = snapshot(program.path());
        EXPECT_TRUE(after == old_files || after == new_files) << "after a kill at step " << k;
        // Each comparison adds 0 or 1. The two versions differ, so a round raises at most one of
        // the counters.
        rolled_back += after == old_files;
        finished += after == new_files;
        // And the update can be installed once more.
        EXPECT_EQ(install(program.path(), archive), InstallOutcome::installed) << "step " << k;
        EXPECT_EQ(snapshot(program.path()), new_files) << "step " << k;
    }
    EXPECT_TRUE(completed);
    // These guard against a loop that passes without testing much: at least six kills must be
    // rolled back. The uninterrupted last round counts as finished too, so more than two means at
    // least two kills after the commit.
    EXPECT_GT(rolled_back, 5); // the moves of four files, each undone
    EXPECT_GT(finished, 2);    // the steps after the commit
}

INSTANTIATE_TEST_SUITE_P(Starts, UpdateInstallKilled,
                         testing::Values(NextStart::recovery, NextStart::refused_install),
                         [](const testing::TestParamInfo<NextStart>& info) {
                             return info.param == NextStart::recovery ? "recovery"
                                                                      : "refused_install";
                         });

TEST(UpdateInstallRecovery, ABackupWithoutAJournalIsPutBack) {
    // What an updater without the journal left when it was killed between moving the old
    // program to the backup and moving the new one in.
    TempFolder program;
    fill_old_program_folder(program.path());
    const Snapshot old_files = snapshot(program.path());
    // `fs::rename` does not create folders, so the backup's `lib` has to exist before the library
    // is moved there.
    fs::create_directories(program / ".update-backup/lib");
    fs::rename(program / "sitecrawler", program / ".update-backup/sitecrawler");
    fs::rename(program / "lib/libsc.so", program / ".update-backup/lib/libsc.so");
    // The two files are caught at different moments: the main program is only in the backup, while
    // the library already has its new version in place, which the recovery must overwrite with the
    // old one.
    write_whole_file(program / "lib/libsc.so", "new library");
    EXPECT_TRUE(recover_interrupted_install(program.path()));
    EXPECT_EQ(snapshot(program.path()), old_files);
}

// A kill while the journal was written leaves its temporary file beside it; whatever the journal
// said, the recovery leaves neither.
TEST(UpdateInstallRecovery, TheJournalsTemporaryFileIsRemoved) {
    for (const bool with_journal : {false, true}) {
        TempFolder program;
        fill_old_program_folder(program.path());
        const Snapshot old_files = snapshot(program.path());
        if (with_journal)
            write_whole_file(program / ".update-journal", "update journal 1\nreplacing\nend\n");
        // The temporary file says "committed", but it must not be acted on: the folder has to stay
        // the old version, whether a journal lies beside it or not.
        write_whole_file(program / ".update-journal.new", "update journal 1\ncommitted\n");
        EXPECT_TRUE(recover_interrupted_install(program.path()));
        EXPECT_EQ(snapshot(program.path()), old_files) << with_journal;
    }
}

// The journal breaks off without the "end" line that the complete one in the test above has. The
// backup then holds the only copy of the old program, so the recovery must report failure and
// leave it there, and even a good archive must not be installed over that state.
TEST(UpdateInstallRecovery, AnUnreadableJournalKeepsTheBackupAndRefusesToInstall) {
    TempFolder program;
    fill_old_program_folder(program.path());
    fs::create_directories(program / ".update-backup");
    fs::rename(program / "sitecrawler", program / ".update-backup/sitecrawler");
    write_whole_file(program / ".update-journal", "update journal 1\nreplacing\nold sitecrawler\n");
    EXPECT_FALSE(recover_interrupted_install(program.path()));
    EXPECT_EQ(install(program.path(), archive_of_the_new_version()),
              InstallOutcome::extraction_failed);
    EXPECT_EQ(read_whole_file(program / ".update-backup/sitecrawler"), old_program);
}
} // namespace
