#include "crawler/app/headless.h"
#include "crawler/app/window_main.h"

int main(int argc, char** argv) {
    if (wants_headless(argc, argv))
        return run_headless(argc, argv);
    return run_window(argc, argv);
}
