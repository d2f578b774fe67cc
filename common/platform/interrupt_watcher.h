#pragma once
// Ctrl-C while a program runs without a window. The signal handler only counts; a watcher thread
// hands every new press to `on_press` (with the number of presses so far) outside the handler.
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

class InterruptWatcher {
public:
    // `also_terminate`: SIGTERM (a service being stopped) counts as a press too.
    explicit InterruptWatcher(std::function<void(int presses)> on_press,
                              bool also_terminate = false);
    ~InterruptWatcher(); // stops the watcher and restores the previous handler
    InterruptWatcher(const InterruptWatcher&) = delete;
    InterruptWatcher& operator=(const InterruptWatcher&) = delete;

private:
    void watch();

    std::function<void(int)> on_press_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    bool also_terminate_ = false;
    struct sigaction previous_ = {};
    struct sigaction previous_terminate_ = {};
    std::thread thread_;
};
