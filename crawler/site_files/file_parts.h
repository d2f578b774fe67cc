#pragma once
// A list of URLs written as one file or, past an engine's limits, as several: every file the
// same head, as many entries as fit, the same tail.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sitecrawler {

// What one file may hold: entries and bytes (head and tail included).
struct UrlFileLimits {
    std::size_t urls = 0;
    std::size_t bytes = 0;
};

// The engine's dead-link files: 50,000 URLs or 10 MB each.
inline constexpr UrlFileLimits dead_link_limits{50000, 10 * 1024 * 1024};
// sitemaps.org: 50,000 URLs or 50 MB (52,428,800 bytes) uncompressed.
inline constexpr UrlFileLimits sitemap_limits{50000, 50 * 1024 * 1024};

// The contents of the files holding `entries` in order, each `head` + entries + `tail` and none
// beyond `limits`; none for no entries. An entry that fits no file even alone is left out: no
// engine would take a URL that long.
std::vector<std::string> split_into_files(const std::vector<std::string>& entries,
                                          std::string_view head, std::string_view tail,
                                          UrlFileLimits limits);

// Whether the extension of `file` is `lower` (".txt"), in any case.
bool has_extension(const std::filesystem::path& file, std::string_view lower);

// "FILE.ext" numbered: "FILE-n.ext" beside it.
std::filesystem::path numbered_file(const std::filesystem::path& file, std::size_t n);

} // namespace sitecrawler
