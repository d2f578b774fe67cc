#pragma once
// The reading of a fetched page into its facts (crawler/store/page_facts.h): what the answer
// itself holds. Pure functions.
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

} // namespace sitecrawler
