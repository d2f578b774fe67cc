#pragma once
// A page as a browser builds it: headless Chromium (Debian package chromium) runs the page's
// scripts and gives back its document. Tests that need it are skipped where it is missing.
#include <filesystem>
#include <string>

bool has_chromium();

// The document of `page` after its scripts ran, with `profile` as the browser's own folder; empty
// when the browser gave nothing. Bounded: a browser that ignores the request to end is killed.
std::string dumped_dom(const std::filesystem::path& page, const std::filesystem::path& profile);
