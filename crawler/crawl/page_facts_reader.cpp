#include "crawler/crawl/page_facts_reader.h"

#include <algorithm>

#include "crawler/crawl/page_facts.h"

namespace sitecrawler {

PageFactsReader::PageFactsReader(const RegexPattern& missing_page, int threads,
                                 std::size_t wake_after)
    : missing_page_(missing_page), wake_after_(std::max<std::size_t>(wake_after, 1)) {
    for (int i = 0; i < std::max(threads, 1); ++i)
        threads_.emplace_back([this] { work(); });
}

PageFactsReader::~PageFactsReader() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    page_waits_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void PageFactsReader::read(std::shared_ptr<const FetchedPage> page) {
    std::size_t waiting = 0;
    {
        const std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(page));
        waiting = waiting_.size();
    }
    if (wake_after_ == 1)
        page_waits_.notify_one();
    else if (waiting >= wake_after_)
        page_waits_.notify_all();
}

// A page that no thread has begun yet is read here and now: on a busy machine a reading thread
// may wait long to be scheduled, and the crawl has nothing else to do. Otherwise the wait ends
// when the page is read: a pure reading of bytes held in memory.
PageFacts PageFactsReader::take(std::uint64_t tag) {
    std::unique_lock lock(mutex_);
    // The pages waiting behind this one are read meanwhile.
    if (wake_after_ > 1 && !waiting_.empty())
        page_waits_.notify_all();
    const auto waiting = std::find_if(waiting_.begin(), waiting_.end(),
                                      [tag](const auto& page) { return page->tag == tag; });
    if (waiting != waiting_.end()) {
        const std::shared_ptr<const FetchedPage> page = std::move(*waiting);
        waiting_.erase(waiting);
        lock.unlock();
        return read_page_facts(*page, missing_page_);
    }
    page_read_.wait(lock, [&] { return !reading_.contains(tag); });
    const auto found = read_.find(tag);
    if (found == read_.end())
        return {};
    PageFacts facts = std::move(found->second);
    read_.erase(found);
    return facts;
}

void PageFactsReader::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        page_waits_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
        if (closing_)
            return;
        const std::shared_ptr<const FetchedPage> page = std::move(waiting_.front());
        waiting_.pop_front();
        reading_.insert(page->tag);
        lock.unlock();
        PageFacts facts = read_page_facts(*page, missing_page_);
        lock.lock();
        reading_.erase(page->tag);
        read_[page->tag] = std::move(facts);
        page_read_.notify_all();
    }
}

} // namespace sitecrawler
