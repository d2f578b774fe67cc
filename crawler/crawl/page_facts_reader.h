#pragma once
// The reading of pages' facts (page_facts.h) on a thread of its own: the crawl hands a page over
// as it comes and takes its facts when it stores the page, having found and stored the page's
// links meanwhile. Reading the text of a page costs about as much as all the rest of its crawl.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "common/net/concurrent_fetcher.h"
#include "common/text/regex.h"
#include "crawler/store/page_facts.h"

namespace sitecrawler {

class PageFactsReader {
public:
    // `missing_page` as read_page_facts matches it; it outlives the reader.
    explicit PageFactsReader(const RegexPattern& missing_page);
    ~PageFactsReader();
    PageFactsReader(const PageFactsReader&) = delete;
    PageFactsReader& operator=(const PageFactsReader&) = delete;

    // Starts reading `page`, in place of a page handed over before and not taken.
    void read(const FetchedPage& page);
    // The facts of the page handed over last, once read; empty facts when none was.
    PageFacts take();

private:
    void work();

    const RegexPattern& missing_page_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<FetchedPage> page_; // waiting to be read
    std::optional<PageFacts> facts_;  // of the page read last
    bool reading_ = false;
    bool closing_ = false;
    std::thread thread_; // last: it starts once the rest is made
};

} // namespace sitecrawler
