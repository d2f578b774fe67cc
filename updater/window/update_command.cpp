#include "updater/window/update_command.h"

#include <string_view>

namespace updater {

UpdateCommand parse_update_command(int argc, char** argv) {
    UpdateCommand command;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--headless") {
            command.mode = UpdateMode::headless;
        } else if (arg == "--help" || arg == "-h") {
            return {UpdateMode::help, {}};
        } else if (arg == "--version") {
            return {UpdateMode::version, {}};
        } else {
            command.error = "unknown argument " + std::string(arg);
            return command;
        }
    }
    return command;
}

std::string update_usage() {
    return R"(Usage: update [--headless]

Downloads the release that sitecrawler's start-up check wrote to set.ini
(section "update"), checks its sha256 and installs it into the program folder.
Without options the update window opens; sitecrawler starts it so when a newer
version exists.

Options:
  --headless   no window: start the update at once, print its status lines
  --version    print the version
  -h, --help   show this text

Exit status: 0 after a completed install (and for --help, --version); 1 when
the update failed or sitecrawler or another update runs in the program folder;
2 for a wrong command line.
)";
}

} // namespace updater
