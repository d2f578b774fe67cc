#pragma once
// The command line of `update`, read before anything needs a display.
#include <string>

namespace updater {

enum class UpdateMode { window, headless, help, version };

struct UpdateCommand {
    UpdateMode mode = UpdateMode::window;
    std::string error; // UTF-8; set for an argument that update does not take
};

UpdateCommand parse_update_command(int argc, char** argv);

// The --help text (UTF-8).
std::string update_usage();

} // namespace updater
