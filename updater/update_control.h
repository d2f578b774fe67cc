#pragma once
// The cancel button against the start of the install, decided under one lock: whichever comes
// first wins. Before the install a cancel stops the download; once the install has begun a
// cancel is refused, the install runs to its end and the window reports its real outcome.
#include <atomic>
#include <mutex>

namespace updater {

class UpdateControl {
public:
    // A new start: no cancel, no install.
    void reset();
    // The cancel button; false (and nothing changes) once the install has begun.
    bool request_cancel();
    // The worker, when the download is complete; false when a cancel came first.
    bool begin_install();
    // What the download polls.
    const std::atomic<bool>& cancel_flag() const { return cancel_; }

private:
    std::mutex mutex_;
    std::atomic<bool> cancel_{false};
    bool installing_ = false;
};

} // namespace updater
