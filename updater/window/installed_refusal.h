#pragma once
// `update` in a copy installed by a package: it replaces nothing and says to use the package
// manager (a message box, or with --headless a line on standard output), then ends with 1.

namespace updater {

int refuse_installed_copy(bool headless, int argc, char** argv);

} // namespace updater
