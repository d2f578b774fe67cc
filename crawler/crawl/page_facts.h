#pragma once
// The reading of a fetched page into its facts (crawler/store/page_facts.h): what the answer
// itself holds. Pure functions.
#include <cstdint>

#include "common/net/concurrent_fetcher.h"
#include "crawler/store/page_facts.h"

namespace sitecrawler {

// The facts of one fetched page that the answer itself holds.
PageFacts read_page_facts(const FetchedPage& page);

// The robots directives of one meta content or X-Robots-Tag value ("noindex, nofollow", "none",
// any case); an X-Robots-Tag value may name an agent first ("otherbot: noindex"), and then
// counts only for this crawler or a search engine the program checks against.
struct RobotsDirectives {
    bool noindex = false;
    bool nofollow = false;
};
RobotsDirectives robots_directives(std::string_view value);

// The 64-bit simhash of a text (GBK): features are pairs of neighbouring words, a word being a
// run of ASCII letters and digits or one double-byte character.
std::uint64_t text_simhash(std::string_view text);
// A 64-bit FNV-1a hash.
std::uint64_t text_hash(std::string_view text);

} // namespace sitecrawler
