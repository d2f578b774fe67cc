#pragma once
// The queries of one run to the search engine. A failed query is sent again a few times; a
// verification page pauses the queries until the engine answers the same query again (with a
// user: a message each attempt, the user solves it in the browser; without: timed retries that
// double). Only an answered page is handed on.
#include <optional>

#include "crawler/engine/engine_reply.h"

namespace sitecrawler {

// What the queries need of the run that sends them.
class QueryRun {
public:
    // Waits of the run, cut short when the program closes.
    virtual void wait(const WaitRange& range) = 0;
    virtual void wait_ms(int ms) = 0;
    // The program is closing or the queries were stopped: nothing more is sent.
    virtual bool ending() = 0;
    // True where a user solves the verification page (the window): it is shown to them each
    // attempt. False (headless): shown once, then timed retries.
    virtual bool user_solves_verification() = 0;
    // The verification page met by the query at `address`, for the user to see.
    virtual void show_verification_page(const Text& address) = 0;
    // Without a user: the query goes again after `delay_ms` (the `attempt`-th pause).
    virtual void note_verification_retry(int attempt, int delay_ms) = 0;

protected:
    ~QueryRun() = default;
};

// A failed query is sent this many times more before it counts as failed.
inline constexpr int failed_query_retries = 3;

// The pause before the headless retry `attempt` (1 for the first) of a query that got the
// verification page: `first_ms` doubled each time, at most
// engine_setting::verification_retry_cap_ms.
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
    // Both are read at each query: they outlive the queries.
    EngineQueries(const EngineProfile& engine, QueryRun& run) : engine_(engine), run_(run) {}

    // The answered page of the query, or nothing: it still failed after its retries, or the
    // program is closing or the queries were stopped (interrupted() tells which). Every request
    // is followed by its wait.
    std::optional<Text> ask(const Text& address, QueryKind kind);

    // A query of the run gave up because the program is closing or the queries were stopped.
    bool interrupted() const { return interrupted_; }
    void note_saved() { ++counts_.saved; }
    const QueryCounts& counts() const { return counts_; }

private:
    EngineResponse send(const Text& address);
    const WaitRange& wait_of(QueryKind kind) const;
    // False when the program is closing or the queries were stopped.
    bool pause_for_verification(const Text& address, int attempt);

    const EngineProfile& engine_;
    QueryRun& run_;
    QueryCounts counts_{};
    bool interrupted_ = false;
};

} // namespace sitecrawler
