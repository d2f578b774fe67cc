#include "common/platform/wait.h"

#include <charconv>
#include <chrono>

bool InterruptibleWait::wait_ms(int ms) {
    std::unique_lock lock(mutex_);
    if (ms <= 0)
        return !interrupted_;
    return !woken_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return interrupted_; });
}

void InterruptibleWait::interrupt() {
    {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
    }
    woken_.notify_all();
}

void InterruptibleWait::reset() {
    std::lock_guard lock(mutex_);
    interrupted_ = false;
}

bool InterruptibleWait::interrupted() const {
    std::lock_guard lock(mutex_);
    return interrupted_;
}

int WaitRange::pick(std::mt19937& random) const {
    if (high <= low)
        return low;
    return std::uniform_int_distribution<int>(low, high)(random);
}

namespace {
std::optional<int> parse_ms(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || text.empty())
        return std::nullopt;
    return value;
}
} // namespace

std::optional<WaitRange> parse_wait_range(std::string_view text) {
    const auto dash = text.find('-');
    if (dash == std::string_view::npos) {
        auto single = parse_ms(text);
        return single ? std::optional(WaitRange{*single, *single}) : std::nullopt;
    }
    auto low = parse_ms(text.substr(0, dash));
    auto high = parse_ms(text.substr(dash + 1));
    if (!low || !high || *low > *high)
        return std::nullopt;
    return WaitRange{*low, *high};
}
