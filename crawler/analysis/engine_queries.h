#pragma once
// The search engine as the analysis talks to it. Every reply is classified before anything reads
// it: answered, the verification page, or failed. A failed query is sent again a few times; a
// verification page pauses the queries until the engine answers the same query again (the window:
// a message each attempt, the user solves it in the browser; headless: timed retries that double).
// Only an answered page ever becomes a result.
#include <optional>

#include "crawler/crawl/run_context.h"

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
Reply classify_reply(const EngineMarkup& markup, QueryKind kind, const EngineResponse& response);

// A failed query is sent this many times more before it counts as failed.
inline constexpr int failed_query_retries = 3;

// The pause before the headless retry `attempt` (1 for the first) of a query that got the
// verification page: `first_ms` doubled each time, at most
// crawler_setting::verification_retry_cap_ms.
int verification_retry_delay_ms(int first_ms, int attempt);

struct QueryCounts {
    long long sent = 0;                // requests sent to the engine, retries included
    long long saved = 0;               // queries answered from an earlier answer in the run
    long long verification_pauses = 0; // episodes: queries that met the verification page
    long long answered = 0;            // queries that got an answered page
    long long failed = 0;              // queries that still failed after their retries
};

class EngineQueries {
public:
    explicit EngineQueries(RunContext& run) : run_(run) {}

    // The answered page of the query, or nothing: it still failed after its retries, or the
    // program is closing or the analysis was stopped (interrupted() tells which). Every request is
    // followed by its wait.
    std::optional<Text> ask(const Text& address, QueryKind kind);

    // A query of the run gave up because the program is closing or the analysis was stopped.
    bool interrupted() const { return interrupted_; }
    void note_saved() { ++counts_.saved; }
    const QueryCounts& counts() const { return counts_; }

private:
    EngineResponse send(const Text& address);
    const WaitRange& wait_of(QueryKind kind) const;
    // False when the program is closing or the analysis was stopped.
    bool pause_for_verification(const Text& address, int attempt);

    RunContext& run_;
    QueryCounts counts_{};
    bool interrupted_ = false;
};

} // namespace sitecrawler
