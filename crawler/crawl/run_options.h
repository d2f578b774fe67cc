#pragma once
// The options of a run as the user set them: which checks the analysis makes, which articles it
// collects, whether progress is logged, and the minimum article length. The window publishes them
// whenever one changes; the crawl thread takes a copy once per page and once per row, so that a
// change made mid-run applies from the next page or row and the crawl never waits for the window.
#include <mutex>

namespace sitecrawler {

struct RunOptions {
    bool check_index = false;       // query the index status (and, with it, collect articles)
    bool check_status = false;      // query the HTTP status
    bool collect_unindexed = false; // collect the articles of rows answered "not indexed"
    bool collect_all = false;       // collect every article (wins over collect_unindexed)
    bool check_originality = false; // estimate the originality of collected articles
    bool show_progress = false;     // log found links, analysed URLs and collected articles
    long long min_words = 0;        // shortest article collected, in words

    bool operator==(const RunOptions&) const = default;
};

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
