#pragma once
// State shared between the window thread and the crawl thread of a run: the flags, the waits and
// the options as last published. Everything the crawl shows goes out as RunEvents.
#include <atomic>

#include "common/platform/wait.h"
#include "crawler/crawl/published_options.h"

namespace sitecrawler {

struct RunState {
    std::atomic<int> stop_requested{0}; // 1: the user pressed stop
    std::atomic<int> crawl_busy{0};     // 1 from the first page step until the analysis is done
    std::atomic<bool> closing{false};   // the program is closing: end the run after the row in hand
    InterruptibleWait waits;            // every wait of the crawl thread; cut short when closing
    PublishedOptions options;           // published by the window, read once per page and row
    // The user stopped the analysis: it ends after the row in hand (its waits cut short) and the
    // run stays unfinished, so that the next start can continue it.
    std::atomic<bool> analysis_stop_requested{false};

    // Whether the analysis ends after the row in hand, sending nothing more.
    bool analysis_ending() const { return closing || analysis_stop_requested; }
};

} // namespace sitecrawler
