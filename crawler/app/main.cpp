#include "crawler/app/headless.h"
#include "crawler/app/window_main.h"

int main(int argc, char** argv) {
    if (sitecrawler::wants_headless(argc, argv))
        return sitecrawler::run_headless(argc, argv);
    return sitecrawler::run_window(argc, argv);
}
