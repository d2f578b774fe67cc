#include "crawler/app/window_main.h"

// Placeholder until the main window exists: starts and exits cleanly.
int run_window(int, char**) { return 0; }
