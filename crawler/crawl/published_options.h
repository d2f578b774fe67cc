#pragma once
// The options of a run as the window publishes them whenever one changes; the crawl thread takes
// a copy once per page and once per row, so that a change made mid-run applies from the next page
// or row and the crawl never waits for the window.
#include <mutex>

#include "crawler/store/run_options.h"

namespace sitecrawler {

// The latest published options, safe to publish and read from any thread.
class PublishedOptions {
public:
    void publish(const RunOptions& options) {
        std::lock_guard lock(mutex_);
        options_ = options;
    }
    RunOptions current() const {
        std::lock_guard lock(mutex_);
        return options_;
    }

private:
    mutable std::mutex mutex_;
    RunOptions options_;
};

} // namespace sitecrawler
