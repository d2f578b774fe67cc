#pragma once
// Every reply of the search engine is classified before anything reads it: answered, the
// verification page, or failed. Only an answered page ever becomes a result.
#include "crawler/engine/engine_profile.h"

namespace sitecrawler {

enum class QueryKind {
    index,    // is the page indexed; followed by the index wait
    sentence, // a piece of an article; followed by the piece wait
};

enum class Reply { answered, verification, failed };

// One response as the request layer gave it.
struct EngineResponse {
    long status = 0;  // 0: no response at all
    Text final_url{}; // after redirects
    Text page{};
};

// Verification: the page holds the captcha marker, or the engine redirected to its verification
// host. Failed: no response, an error status, no page text, or a sentence page with neither the
// results marker nor the no-results marker. Anything else is answered: an index query by any
// engine page (one without result blocks, the no-results page too, is "not indexed").
Reply classify_reply(const EngineProfile& engine, QueryKind kind, const EngineResponse& response);

} // namespace sitecrawler
