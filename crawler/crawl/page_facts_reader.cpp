#include "crawler/crawl/page_facts_reader.h"

#include "crawler/crawl/page_facts.h"

namespace sitecrawler {

PageFactsReader::PageFactsReader(const RegexPattern& missing_page)
    : missing_page_(missing_page), thread_([this] { work(); }) {}

PageFactsReader::~PageFactsReader() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void PageFactsReader::read(const FetchedPage& page) {
    {
        const std::lock_guard lock(mutex_);
        page_ = page;
        facts_.reset();
    }
    changed_.notify_all();
}

// The wait ends when the page in hand is read: a pure reading of bytes held in memory.
PageFacts PageFactsReader::take() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !page_ && !reading_; });
    PageFacts facts = std::move(facts_).value_or(PageFacts{});
    facts_.reset();
    return facts;
}

void PageFactsReader::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return closing_ || page_; });
        if (closing_)
            return;
        const FetchedPage page = std::move(*page_);
        page_.reset();
        reading_ = true;
        lock.unlock();
        PageFacts facts = read_page_facts(page, missing_page_);
        lock.lock();
        reading_ = false;
        // A page handed over meanwhile replaces this one.
        if (!page_)
            facts_ = std::move(facts);
        changed_.notify_all();
    }
}

} // namespace sitecrawler
