#include <mutex>

#include "common/net/http.h"

namespace {

std::mutex settings_mutex;
HttpSettings current_settings;

} // namespace

void http_configure(const HttpSettings& settings) {
    std::lock_guard lock(settings_mutex);
    current_settings = settings;
}

HttpSettings http_settings() {
    std::lock_guard lock(settings_mutex);
    return current_settings;
}
