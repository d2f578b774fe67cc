#include "common/net/http_profile.h"

#include "common/net/http.h"
#include "common/platform/profile.h"
#include "common/text/charset.h"

void http_configure_from_profile(const std::filesystem::path& ini) {
    HttpSettings settings = http_settings();
    settings.ca_file = gbk_to_utf8(profile_read(ini, "settings", "ca_file"));
    http_configure(settings);
}
