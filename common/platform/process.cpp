#include "common/platform/process.h"

#include <spawn.h>

extern char** environ;

bool start_program(const std::filesystem::path& program) {
    const std::string path = program.string();
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t child = 0;
    return posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, environ) == 0;
}
