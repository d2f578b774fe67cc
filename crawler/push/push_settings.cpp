/*
 * Reads the push keys of the ini file into a PushSettings, in which the environment may replace
 * the token.
 */
#include "crawler/push/push_settings.h"

#include <cstdlib>

#include "common/text/charset.h"

namespace sitecrawler {

// Listed by hand: a new key needs a line here and another in load_push_settings.
std::vector<SettingDescription> push_setting_descriptions() {
    using namespace push_setting;
    return {describe(baidu_push_url), describe(site),         describe(token),
            describe(indexnow_url),   describe(indexnow_key), describe(repush_days)};
}

PushSettings load_push_settings(const std::filesystem::path& ini) {
    using namespace push_setting;
    PushSettings settings{
        .baidu_push_url = read_setting(ini, baidu_push_url),
        .site = read_setting(ini, site),
        .token = read_setting(ini, token),
        .indexnow_url = read_setting(ini, indexnow_url),
        .indexnow_key = read_setting(ini, indexnow_key),
        .repush_days = read_setting(ini, repush_days),
    };
    // An unset or empty variable leaves the ini file's token in place. The value is read as UTF-8
    // and kept as GBK like the other texts.
    if (const char* from_environment = std::getenv(token_variable);
        from_environment && *from_environment)
        settings.token = trim_spaces(utf8_to_gbk(from_environment));
    return settings;
}

} // namespace sitecrawler
