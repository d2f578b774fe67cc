#pragma once
// The queries of one run to the search engine. A failed query is sent again a few times; a
// verification page pauses the queries until the engine answers the same query again (with a
// user: a message each attempt, the user solves it in the browser; without: timed retries that
// double). Only an answered page is handed on. The engine's session (its cookies, kept between
// runs) begins with one visit of its address before the run's first query; every query waits
// for the budget and is paced (query_pace.h).
#include <filesystem>
#include <functional>
#include <optional>

#include "crawler/engine/engine_cookies.h"
#include "crawler/engine/engine_reply.h"
#include "crawler/engine/query_budget.h"
#include "crawler/engine/query_pace.h"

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
    // The engine's cookie file was ignored (`why`, UTF-8) or could not be written: the session
    // starts anew, or is not kept.
    virtual void note_cookie_file_ignored(const std::filesystem::path& /*file*/,
                                          const std::string& /*why*/) {}
    virtual void note_cookie_file_unwritten(const std::filesystem::path& /*file*/) {}
    // The budget is spent: the next query waits until `resume_ms` (milliseconds since the epoch).
    virtual void note_budget_wait(long long /*resume_ms*/) {}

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
    // Requests sent before the one that met the first verification page; nothing before it.
    std::optional<long long> before_first_episode{};
};

// What outlasts the run: none in a run of its own (tests).
struct QueryKeep {
    std::filesystem::path cookie_file{}; // empty: the session lives as long as the queries
    QueryLedger* ledger = nullptr;       // null: no budget kept, every run starts at the set pace
    std::function<long long()> now_ms{}; // milliseconds since the epoch; empty: the system's
};

class EngineQueries {
public:
    // Both are read at each query: they outlive the queries.
    EngineQueries(const EngineProfile& engine, QueryRun& run, QueryKeep keep = {});
    // The session's cookies written back.
    ~EngineQueries();
    EngineQueries(const EngineQueries&) = delete;
    EngineQueries& operator=(const EngineQueries&) = delete;

    // The answered page of the query, or nothing: it still failed after its retries, or the
    // program is closing or the queries were stopped (interrupted() tells which). Every request
    // is followed by its wait.
    std::optional<Text> ask(const Text& address, QueryKind kind);

    // A query of the run gave up because the program is closing or the queries were stopped.
    bool interrupted() const { return interrupted_; }
    void note_saved() { ++counts_.saved; }
    const QueryCounts& counts() const { return counts_; }
    // The factor of the set waits the queries go at now.
    double pace() const { return pace_.factor(); }
    const std::optional<QueryBudget>& budget() const { return engine_.query_budget; }

private:
    // The session's cookies and the visit of the engine's address, before the first query.
    void begin_session();
    // False when the program is closing or the queries were stopped during the wait.
    bool wait_for_budget();
    EngineResponse send(const Text& address);
    void note_answered(int verification_attempts);
    void save_cookies();
    long long now_ms() const;
    WaitRange wait_of(QueryKind kind) const;
    // False when the program is closing or the queries were stopped.
    bool pause_for_verification(const Text& address, int attempt);

    const EngineProfile& engine_;
    QueryRun& run_;
    QueryKeep keep_;
    EngineCookies cookies_;
    QueryPace pace_;
    QueryCounts counts_{};
    bool session_begun_ = false;
    bool cookies_unwritten_said_ = false;
    bool interrupted_ = false;
};

} // namespace sitecrawler
