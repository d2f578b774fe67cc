#include "common/net/http_profile.h"

#include "common/net/http.h"
#include "common/text/charset.h"

std::vector<SettingDescription> http_setting_descriptions() {
    return {describe(http_setting::ca_file)};
}

void http_configure_from_profile(const std::filesystem::path& ini) {
    HttpSettings settings = http_settings();
    settings.ca_file = gbk_to_utf8(read_setting(ini, http_setting::ca_file));
    http_configure(settings);
}
