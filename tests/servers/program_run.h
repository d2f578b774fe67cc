#pragma once
// Runs a built program of the project as a child process for end-to-end tests: its standard input
// empty, its standard output and error in files of a folder, and a hung program killed.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"

struct ProgramOutcome {
    int status = -1; // the exit status; -1 when it did not exit by itself
    std::string out; // standard output
    std::string err; // standard error
};

// Starts `program` with `args`; -1 when it cannot be started.
pid_t spawn_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::filesystem::path& folder);

// Waits for the child at most `seconds` (then kills it and says so in `status` -1).
ProgramOutcome finish_program(pid_t pid, const std::filesystem::path& folder, int seconds = 60);

ProgramOutcome run_program(const std::filesystem::path& program,
                           const std::vector<std::string>& args,
                           const std::filesystem::path& folder, int seconds = 60);
