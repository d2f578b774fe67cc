#pragma once
// The keys of set.ini that a push reads (section "push") and their values for one push. The
// token is a secret: it is read here and sent, never written anywhere else.
#include <filesystem>
#include <string_view>
#include <vector>

#include "common/platform/settings.h"

namespace sitecrawler {

namespace push_setting {
inline constexpr std::string_view section = "push";
// The engine's link-submission interface; "?site=SITE&token=TOKEN" is added. An empty value turns
// the channel off (a missing key reads as the default).
inline constexpr TextSetting baidu_push_url{
    {section, "baidu_push_url"}, "http://data.zz.baidu.com/urls", true, true};
inline constexpr TextSetting site{{section, "site"}, "", true};   // as registered with the engine
inline constexpr TextSetting token{{section, "token"}, "", true}; // the site owner's
inline constexpr TextSetting indexnow_url{{section, "indexnow_url"}, "", true}; // empty: off
inline constexpr TextSetting indexnow_key{{section, "indexnow_key"}, "", true};
// A URL taken this many days ago or later is not pushed again.
inline constexpr CountSetting repush_days{{section, "repush_days"}, 7};
// Wins over the token of set.ini, so that the token need not be stored in a file.
inline constexpr const char* token_variable = "SITECRAWLER_PUSH_TOKEN";
} // namespace push_setting

// The documented defaults of the keys above, for comparing with the README.
std::vector<SettingDescription> push_setting_descriptions();

struct PushSettings {
    Text baidu_push_url; // empty: the channel is off
    Text site;
    Text token;
    Text indexnow_url; // empty: the channel is off
    Text indexnow_key;
    int repush_days = push_setting::repush_days.fallback;
    // A batch's request ends after this long without an answer (tests set it small).
    int answer_timeout_ms = 30000;
};

// set.ini's section "push", the token from the environment when it is set there.
PushSettings load_push_settings(const std::filesystem::path& ini);

} // namespace sitecrawler
