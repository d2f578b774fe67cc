#pragma once
// The request layer's settings from set.ini: section "settings", key "ca_file" (a PEM file of
// trusted certificate authorities; empty or missing: the system's store).
#include <filesystem>

void http_configure_from_profile(const std::filesystem::path& ini);
