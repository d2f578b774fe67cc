/*
 * Gathers the descriptions of the watch's settings; a new key needs its own entry.
 */
#include "crawler/watch/watch_settings.h"

namespace sitecrawler {

std::vector<SettingDescription> watch_setting_descriptions() {
    using namespace watch_setting;
    return {describe(alert_webhook_url), describe(alert_retry_wait), describe(bundle_folder)};
}

} // namespace sitecrawler
