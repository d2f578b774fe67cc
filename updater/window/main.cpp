#include <curl/curl.h>

#include "updater/headless_update.h"
#include "updater/window/update_window.h"

int main(int argc, char** argv) {
    if (wants_headless_update(argc, argv)) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        const int code = run_headless_update();
        curl_global_cleanup();
        return code;
    }
    return run_update_window(argc, argv);
}
