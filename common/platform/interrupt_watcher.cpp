/*
 * Turns signals into ordinary callbacks: the handler raises a process-wide counter, and a thread
 * polls it and calls on_press_ for the difference.
 */
#include "common/platform/interrupt_watcher.h"

#include <chrono>
#include <csignal>

namespace {
// A signal handler can only reach a flag with static storage; this counter is that flag.
volatile std::sig_atomic_t presses = 0;

extern "C" void count_press(int) {
    presses = presses + 1;
}
} // namespace

InterruptWatcher::InterruptWatcher(std::function<void(int presses)> on_press, bool also_terminate)
    : on_press_(std::move(on_press)), also_terminate_(also_terminate) {
    presses = 0;
    struct sigaction action = {};
    action.sa_handler = count_press;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_);
    if (also_terminate_)
        sigaction(SIGTERM, &action, &previous_terminate_);
    // Started last, once the members watch() uses are ready.
    thread_ = std::thread([this] { watch(); });
}

InterruptWatcher::~InterruptWatcher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    // Waits for a callback in progress, so the callback must return for destruction to finish.
    thread_.join();
    sigaction(SIGINT, &previous_, nullptr);
    if (also_terminate_)
        sigaction(SIGTERM, &previous_terminate_, nullptr);
}

void InterruptWatcher::watch() {
    int handed = 0;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // The handler cannot safely notify a condition variable, hence the 50 ms poll; only the
        // destructor wakes it early.
        stop_.wait_for(lock, std::chrono::milliseconds(50));
        int now = presses;
        while (handed < now && !stopping_) {
            ++handed;
            // Unlocked during the callback so that the destructor can set stopping_ meanwhile.
            lock.unlock();
            on_press_(handed);
            lock.lock();
        }
    }
}
