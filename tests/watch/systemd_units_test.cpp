// The systemd user units the package installs, as systemd reads them (where systemd-analyze is
// there to read them): the service that runs the due sites once, the hourly timer that starts it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/servers/program_run.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
const fs::path analyzer = "/usr/bin/systemd-analyze";
const fs::path units = UNIT_DIR;

// The units as installed, the service's command the program of this build: systemd looks a bare
// command up in its own fixed path, where no build is.
void copy_units(const fs::path& folder) {
    std::string service = read_whole_file(units / "sitecrawler-watch.service");
    const std::string command = "ExecStart=sitecrawler ";
    const std::size_t at = service.find(command);
    ASSERT_NE(at, std::string::npos);
    service.replace(at, command.size(), "ExecStart=" + std::string(SITECRAWLER_PROGRAM) + " ");
    write_whole_file(folder / "sitecrawler-watch.service", service);
    fs::copy_file(units / "sitecrawler-watch.timer", folder / "sitecrawler-watch.timer");
}

TEST(SystemdUnits, TheServiceRunsTheWatchOnceAndTheTimerHourly) {
    const std::string service = read_whole_file(units / "sitecrawler-watch.service");
    EXPECT_NE(service.find("\nType=oneshot\n"), std::string::npos);
    EXPECT_NE(service.find("\nExecStart=sitecrawler --watch --once\n"), std::string::npos);
    EXPECT_NE(read_whole_file(units / "sitecrawler-watch.timer").find("\nOnCalendar=hourly\n"),
              std::string::npos);
}

TEST(SystemdUnits, SystemdVerifiesThem) {
    if (!fs::exists(analyzer))
        GTEST_SKIP() << "no systemd-analyze here";
    const TempFolder folder;
    copy_units(folder.path());
    fs::create_directory(folder / "runtime", folder.path());
    fs::permissions(folder / "runtime", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1); // a user manager's, for --user
    const ProgramOutcome verified = run_program(analyzer,
                                                {"verify", "--user", "--man=no",
                                                 (folder / "sitecrawler-watch.service").string(),
                                                 (folder / "sitecrawler-watch.timer").string()},
                                                folder.path(), 60);
    EXPECT_EQ(verified.status, 0) << verified.err << verified.out;
    EXPECT_EQ(verified.err, "");
}
} // namespace
