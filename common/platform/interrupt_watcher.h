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
    explicit InterruptWatcher(std::function<void(int presses)> on_press);
    ~InterruptWatcher(); // stops the watcher and restores the previous handler
    InterruptWatcher(const InterruptWatcher&) = delete;
    InterruptWatcher& operator=(const InterruptWatcher&) = delete;

private:
    void watch();

    std::function<void(int)> on_press_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    struct sigaction previous_ = {};
    std::thread thread_;
};
