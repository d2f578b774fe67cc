#include <mutex>
#include <utility>

#include "common/net/http.h"

namespace {

std::mutex settings_mutex;
HttpSettings current_settings;

// A time-out of 0 means "none" to libcurl, so a value below 1 keeps the default bound.
HttpSettings bounded(HttpSettings settings) {
    const HttpSettings defaults;
    for (auto [value, fallback] :
         {std::pair{&settings.connect_timeout_ms, defaults.connect_timeout_ms},
          std::pair{&settings.receive_timeout_ms, defaults.receive_timeout_ms},
          std::pair{&settings.total_timeout_ms, defaults.total_timeout_ms}}) {
        if (*value < 1) {
            *value = fallback;
        }
    }
    if (settings.max_redirects < 0) {
        settings.max_redirects = defaults.max_redirects;
    }
    return settings;
}

} // namespace

void http_configure(const HttpSettings& settings) {
    std::lock_guard lock(settings_mutex);
    current_settings = bounded(settings);
}

HttpSettings http_settings() {
    std::lock_guard lock(settings_mutex);
    return current_settings;
}
