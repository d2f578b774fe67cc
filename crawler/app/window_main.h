#pragma once

// Runs sitecrawler with its main window until the window closes; gives the exit status.
int run_window(int argc, char** argv);
