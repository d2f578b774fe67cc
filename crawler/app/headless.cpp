#include "crawler/app/headless.h"

#include <string_view>

bool wants_headless(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--headless" || arg == "--crawl-only" || arg == "--help")
            return true;
    }
    return false;
}

// Placeholder until the headless runner exists.
int run_headless(int, char**) { return 0; }
