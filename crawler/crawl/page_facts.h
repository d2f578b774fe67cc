#pragma once
// The reading of a fetched page into its facts (crawler/store/page_facts.h): what the answer
// itself holds. Pure functions.
#include "common/net/concurrent_fetcher.h"
#include "common/text/regex.h"
#include "crawler/store/page_facts.h"

namespace sitecrawler {

// The texts of a missing page are looked for only in a page of fewer characters (white space left
// out): a long article that mentions "已被删除" is no missing page.
inline constexpr long long missing_page_chars_below = 2000;

// The facts of one fetched page that the answer itself holds; `missing_page` (setting
// soft_404_pattern, compiled once a run) is matched against the text of a short 200 page.
PageFacts read_page_facts(const FetchedPage& page,
                          const RegexPattern& missing_page = RegexPattern());

// The robots directives of one meta content or X-Robots-Tag value ("noindex, nofollow", "none",
// any case); an X-Robots-Tag value may name an agent first ("otherbot: noindex"), and then
// counts only for this crawler or a search engine the program checks against.
struct RobotsDirectives {
    bool noindex = false;
    bool nofollow = false;
};
RobotsDirectives robots_directives(std::string_view value);

} // namespace sitecrawler
