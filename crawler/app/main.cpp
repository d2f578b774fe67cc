#include <iostream>

#include "common/net/network_init.h"
#include "crawler/app/headless.h"
#include "crawler/app/headless_options.h"
#include "crawler/app/window_main.h"

int main(int argc, char** argv) {
    init_network();
    if (sitecrawler::wants_headless(argc, argv))
        return sitecrawler::run_headless(argc, argv);
    // Before the window: a wrong command line is said on the console, with or without a display.
    if (const std::string error = sitecrawler::window_arguments_error(argc, argv); !error.empty()) {
        std::cerr << "sitecrawler: " << error << " (see --help)\n";
        return 2;
    }
    return sitecrawler::run_window(argc, argv);
}
