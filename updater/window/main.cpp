#include <curl/curl.h>

#include "common/net/http_profile.h"
#include "common/platform/instance_lock.h"
#include "common/platform/program_dir.h"
#include "common/platform/settings.h"
#include "updater/replacement.h"
#include "updater/window/headless_update.h"
#include "updater/window/update_window.h"

int main(int argc, char** argv) {
    const bool headless = updater::wants_headless_update(argc, argv);
    // Nothing of the folder is touched while sitecrawler or another update runs there: update
    // replaces sitecrawler's files. sitecrawler releases the lock before it starts update.
    const InstanceLock lock(program_directory());
    if (!lock.held())
        return headless ? updater::refuse_headless_update(instance_running_message())
                        : updater::refuse_update_window(argc, argv, instance_running_message());
    // An install that a kill cut short is finished or undone before anything else; when that
    // fails, every install refuses to begin, so the backup stays.
    updater::recover_interrupted_install(program_directory());
    // Every request trusts set.ini's ca_file, as sitecrawler's do.
    http_configure_from_profile(settings_file(program_directory()));
    if (headless) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        const int code = updater::run_headless_update();
        curl_global_cleanup();
        return code;
    }
    return updater::run_update_window(argc, argv);
}
