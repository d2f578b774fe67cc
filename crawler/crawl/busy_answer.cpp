/*
 * Turns the Retry-After header of a busy answer into a wait in milliseconds, which the run's
 * remaining budget then grants, shortens or refuses.
 */
#include "crawler/crawl/busy_answer.h"

#include <algorithm>
#include <optional>

#include "common/net/response_headers.h"

namespace sitecrawler {

namespace {
// "Wed, 21 Oct 2026 07:28:00 GMT"
std::optional<std::time_t> http_date(const Text& text) {
    std::tm parts{};
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    if (end == nullptr || *end != '\0')
        return std::nullopt;
    return timegm(&parts);
}
} // namespace

bool is_busy_answer(long status) {
    return status == 429 || status == 503;
}

int busy_wait_ms(const Text& headers, std::time_t now) {
    const Text value = response_header(headers, "Retry-After");
    // At most nine digits keep stoi within int, and the product is a long long: "120" gives
    // 120000, cut to 60000.
    if (!value.empty() && value.size() <= 9 && value.find_first_not_of("0123456789") == Text::npos)
        return std::min(std::stoi(value) * 1000LL, static_cast<long long>(busy_wait_cap_ms));
    // A date already past gives a wait of 0, not a negative one.
    if (const std::optional<std::time_t> date = http_date(value))
        return static_cast<int>(std::clamp<long long>((*date - now) * 1000LL, 0, busy_wait_cap_ms));
    return busy_wait_default_ms;
}

std::optional<int> BusyWaits::grant(int asked_ms, int budget_s) {
    // With a budget of 90 s, two waits of 60000 asked for get 60000 and 30000, and a third gets
    // nothing.
    const long long left = std::max(budget_s, 0) * 1000LL - granted_ms_;
    if (left <= 0)
        return std::nullopt;
    const int granted = static_cast<int>(std::clamp<long long>(asked_ms, 0, left));
    granted_ms_ += granted;
    return granted;
}

} // namespace sitecrawler
