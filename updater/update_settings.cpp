#include "updater/update_settings.h"

namespace updater {

std::vector<SettingDescription> update_setting_descriptions() {
    using namespace update_setting;
    return {describe(name),
            describe(path),
            describe(sha256),
            describe(time_slice),
            describe(max_download_mb),
            describe(info_url)};
}

} // namespace updater
