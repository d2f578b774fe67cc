#include "crawler/crawl/page_writes.h"

#include <algorithm>

namespace sitecrawler {

void PageWrites::join() {
    if (open_)
        return;
    open_.emplace(store_);
    began_ = Clock::now();
}

bool PageWrites::due() const {
    return open_ && Clock::now() - began_ >= most_;
}

int PageWrites::ms_until_due(int longest) const {
    if (!open_)
        return longest;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(began_ + most_ - Clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, longest));
}

// A transaction that did not begin (the database stopped opening) does not commit either.
bool PageWrites::commit() {
    if (!open_)
        return true;
    const bool committed = open_->commit();
    open_.reset();
    return committed;
}

} // namespace sitecrawler
