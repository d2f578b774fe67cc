#include "crawler/crawl/store_pending.h"

namespace {
// More pending URLs than any site gives: past this the set starts over instead of growing.
constexpr std::size_t url_limit = 2000000;
} // namespace

void PendingUrls::add(const std::string& url) {
    if (urls_.size() >= url_limit)
        urls_.clear();
    urls_.insert(url);
}
