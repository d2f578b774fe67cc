/*
 * Starts a program with posix_spawn and later collects its exit status and output. The output goes
 * to out.txt and err.txt in the given folder instead of pipes, so a child that prints a lot does
 * not block while the test is busy elsewhere. spawn_program returns the pid that finish_program
 * polls, and the files are read after that wait, so two runs at the same time need different
 * folders.
 */
#include "tests/servers/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

pid_t spawn_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::filesystem::path& folder) {
    // The casts only satisfy the parameter type of posix_spawn; the pointers refer to strings of
    // the caller, which outlive the call.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, (folder / "out.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, (folder / "err.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return spawned == 0 ? pid : -1;
}

ProgramOutcome finish_program(pid_t pid, const std::filesystem::path& folder, int seconds) {
    ProgramOutcome outcome;
    if (pid <= 0)
        return outcome;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // With WNOHANG a result of 0 means the child still runs.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child, so that no zombie stays behind.
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An exit with code 3 gives 3; death by a signal gives -1.
    outcome.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = read_whole_file(folder / "out.txt");
    outcome.err = read_whole_file(folder / "err.txt");
    return outcome;
}

ProgramOutcome run_program(const std::filesystem::path& program,
                           const std::vector<std::string>& args,
                           const std::filesystem::path& folder, int seconds) {
    // A failed start passes -1 on, which finish_program answers with the default outcome without
    // reading the files.
    return finish_program(spawn_program(program, args, folder), folder, seconds);
}
