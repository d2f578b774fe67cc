#pragma once
// The request layer's settings from set.ini, declared once: section "settings", key "ca_file" (a
// PEM file of trusted certificate authorities; empty or missing: the system's store).
#include <filesystem>
#include <vector>

#include "common/platform/settings.h"

namespace http_setting {
inline constexpr TextSetting ca_file{{"settings", "ca_file"}, ""};
} // namespace http_setting

// The documented defaults of the keys above, for comparing with the README.
std::vector<SettingDescription> http_setting_descriptions();

void http_configure_from_profile(const std::filesystem::path& ini);
