#pragma once
// The reading of pages' facts (page_facts.h) on threads of their own: the crawl hands each page
// over as it comes and takes its facts when it stores the page, having found and stored the
// page's links meanwhile; pages that came together are read side by side. Reading the text of a
// page costs about as much as all the rest of its crawl.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "common/net/concurrent_fetcher.h"
#include "common/text/regex.h"
#include "crawler/store/page_facts.h"

namespace sitecrawler {

class PageFactsReader {
public:
    // `missing_page` as read_page_facts matches it; it outlives the reader. `threads` at least 1.
    // Sleeping threads are woken once `wake_after` pages wait (at least 1), or by a take: a crawl
    // that takes the facts of many pages together saves a wake-up a page.
    PageFactsReader(const RegexPattern& missing_page, int threads, std::size_t wake_after = 1);
    ~PageFactsReader();
    PageFactsReader(const PageFactsReader&) = delete;
    PageFactsReader& operator=(const PageFactsReader&) = delete;

    // Starts reading `page`, known by its tag.
    void read(std::shared_ptr<const FetchedPage> page);
    // The facts of the page of `tag`, once read (here, when no thread has begun it); empty facts
    // for a page never handed over.
    PageFacts take(std::uint64_t tag);

private:
    void work();

    const RegexPattern& missing_page_;
    std::size_t wake_after_;
    std::mutex mutex_;
    std::condition_variable page_waits_; // for a thread that reads
    std::condition_variable page_read_;  // for the crawl
    std::deque<std::shared_ptr<const FetchedPage>> waiting_;
    std::set<std::uint64_t> reading_;
    std::map<std::uint64_t, PageFacts> read_;
    bool closing_ = false;
    std::vector<std::thread> threads_; // last: they start once the rest is made
};

} // namespace sitecrawler
