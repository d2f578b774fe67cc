#include "crawler/crawl/run_settings.h"

#include "common/platform/profile.h"

namespace {
const Text section = "settings";

void read_text(const std::filesystem::path& ini, const Text& key, Text& value) {
    Text read = profile_read(ini, section, key);
    if (!read.empty())
        value = read;
}

void read_range(const std::filesystem::path& ini, const Text& key, WaitRange& value) {
    if (auto range = parse_wait_range(profile_read(ini, section, key)))
        value = *range;
}
} // namespace

RunSettings load_run_settings(const std::filesystem::path& ini) {
    RunSettings settings;
    read_text(ini, "search_results_page", settings.search_results_page);
    read_text(ini, "redirecting_results_host", settings.redirecting_results_host);
    read_range(ini, "index_wait_ms", settings.index_wait);
    read_range(ini, "piece_wait_ms", settings.piece_wait);
    read_range(ini, "link_retry_wait_ms", settings.link_retry_wait);
    return settings;
}
