#include "crawler/crawl/duplicate_index.h"

#include "common/text/simhash.h"

namespace sitecrawler {

namespace {
std::uint16_t band_of(std::uint64_t simhash, int band) {
    return static_cast<std::uint16_t>(simhash >> (16 * band));
}
} // namespace

std::optional<Text> DuplicateIndex::same_text(std::uint64_t hash, std::uint64_t simhash) const {
    if (const auto found = by_hash_.find(hash); found != by_hash_.end())
        return url_of(found->second);
    if (const auto nearest = nearest_earliest(simhash))
        return url_of(*nearest);
    return std::nullopt;
}

// Titles are kept as their hashes: a million pages' titles would take more room than everything
// else of the index, and two titles of one 64-bit hash are as good as never met.
std::optional<std::uint64_t> DuplicateIndex::title_key(const Text& title) {
    const Text trimmed = trim_spaces(title);
    if (trimmed.empty())
        return std::nullopt;
    return text_hash(trimmed);
}

std::optional<Text> DuplicateIndex::same_title(const Text& title) const {
    const std::optional<std::uint64_t> key = title_key(title);
    if (!key)
        return std::nullopt;
    const auto found = by_title_.find(*key);
    return found == by_title_.end() ? std::nullopt : std::optional<Text>(url_of(found->second));
}

void DuplicateIndex::add(const Text& url, std::uint64_t hash, std::uint64_t simhash,
                         const Text& title) {
    const std::size_t page = url_ends_.size();
    url_bytes_ += url;
    url_ends_.push_back(url_bytes_.size());
    simhashes_.push_back(simhash);
    by_hash_.emplace(hash, page);
    if (const std::optional<std::uint64_t> key = title_key(title))
        by_title_.emplace(*key, page);
    // A simhash met before finds that earlier page first anyway: the bands stay short on a
    // site of many copies of one page.
    if (!by_simhash_.emplace(simhash, page).second)
        return;
    for (int band = 0; band < bands; ++band)
        by_band_[band][band_of(simhash, band)].push_back(page);
}

Text DuplicateIndex::url_of(std::size_t page) const {
    const std::size_t start = page == 0 ? 0 : url_ends_[page - 1];
    return url_bytes_.substr(start, url_ends_[page] - start);
}

std::optional<std::size_t> DuplicateIndex::nearest_earliest(std::uint64_t simhash) const {
    std::optional<std::size_t> earliest;
    for (int band = 0; band < bands; ++band) {
        const auto found = by_band_[band].find(band_of(simhash, band));
        if (found == by_band_[band].end())
            continue;
        // Each band lists its pages in the order added: its first near one is its earliest.
        for (const std::size_t page : found->second) {
            if (earliest && page >= *earliest)
                break;
            if (simhash_distance(simhashes_[page], simhash) <= max_simhash_distance) {
                earliest = page;
                break;
            }
        }
    }
    return earliest;
}

} // namespace sitecrawler
