#pragma once

namespace sitecrawler {

// Runs sitecrawler with its main window until the window closes; gives the exit status.
// `--screenshot FILE` saves a picture of the started window to FILE and exits instead.
int run_window(int argc, char** argv);

} // namespace sitecrawler
