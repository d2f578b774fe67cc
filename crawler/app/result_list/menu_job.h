#pragma once
// One job of a result-list menu item at a time, on a thread of its own, its result handed back to
// the window thread. The destructor waits for a running job: what it writes is never left half
// done, and what it records is never lost.
#include <QMetaObject>
#include <QObject>
#include <thread>
#include <utility>

namespace sitecrawler {

class MenuJob {
public:
    MenuJob() = default;
    ~MenuJob() {
        if (thread_.joinable())
            thread_.join();
    }
    MenuJob(const MenuJob&) = delete;
    MenuJob& operator=(const MenuJob&) = delete;

    bool busy() const { return busy_; }

    // Runs `job` on the thread, then `done(result)` on the thread of `receiver` (dropped when the
    // receiver goes first). False when a job is still running. Used from the window thread only.
    template <class Job, class Done> bool start(QObject* receiver, Job job, Done done) {
        if (busy_)
            return false;
        if (thread_.joinable())
            thread_.join(); // the last job has posted its result already
        busy_ = true;
        thread_ = std::thread([this, receiver, job = std::move(job), done = std::move(done)] {
            auto result = job();
            QMetaObject::invokeMethod(
                receiver,
                [this, done, result] {
                    busy_ = false;
                    done(result);
                },
                Qt::QueuedConnection);
        });
        return true;
    }

private:
    std::thread thread_;
    bool busy_ = false; // read and written on the window thread only
};

} // namespace sitecrawler
