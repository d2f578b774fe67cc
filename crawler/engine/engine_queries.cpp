#include "crawler/engine/engine_queries.h"

#include <algorithm>
#include <chrono>

#include "common/net/http.h"

namespace sitecrawler {

int verification_retry_delay_ms(int first_ms, int attempt) {
    constexpr int cap = engine_setting::verification_retry_cap_ms;
    long long delay = std::max(first_ms, 1);
    for (int i = 1; i < attempt && delay < cap; ++i)
        delay *= 2;
    return static_cast<int>(std::min<long long>(delay, cap));
}

EngineQueries::EngineQueries(const EngineProfile& engine, QueryRun& run, QueryKeep keep)
    : engine_(engine), run_(run), keep_(std::move(keep)), cookies_(keep_.cookie_file),
      pace_(keep_.ledger ? keep_.ledger->saved_pace().value_or(1.0) : 1.0) {}

EngineQueries::~EngineQueries() {
    if (session_begun_)
        save_cookies();
}

std::optional<Text> EngineQueries::ask(const Text& address, QueryKind kind) {
    if (!session_begun_)
        begin_session();
    int failures = 0;
    int verification_attempts = 0;
    while (wait_for_budget()) {
        EngineResponse response = send(address);
        const Reply reply = classify_reply(engine_, kind, response);
        const bool retry_failed = reply == Reply::failed && failures++ < failed_query_retries;
        // A failed query goes again after the index wait; every other request waits its kind's.
        run_.wait(wait_of(retry_failed ? QueryKind::index : kind));
        if (reply == Reply::answered) {
            note_answered(verification_attempts);
            return std::move(response.page);
        }
        if (reply == Reply::failed && !retry_failed) {
            ++counts_.failed;
            return std::nullopt;
        }
        // Closing the program during the wait shows no further message and sends nothing more.
        if (run_.ending()) // or stopping the queries
            break;
        if (reply == Reply::verification &&
            !pause_for_verification(address, ++verification_attempts))
            break;
    }
    interrupted_ = true;
    return std::nullopt;
}

// A visitor opens the engine's page before searching: a session whose first request is a query
// looks like a robot's. The visit is no query: the budget does not count it, and the query's own
// wait comes after the query.
void EngineQueries::begin_session() {
    session_begun_ = true;
    if (std::optional<std::string> problem = cookies_.load())
        run_.note_cookie_file_ignored(cookies_.file(), *problem);
    fetch_text(PageRequest{.url = engine_.search_results_page, .cookie_jar = &cookies_.jar()});
    save_cookies();
}

// Waits of at most a minute, so that a budget whose windows pass is seen again soon; each new
// time of resuming is said once.
bool EngineQueries::wait_for_budget() {
    const std::optional<QueryBudget>& budget = engine_.query_budget;
    if (keep_.ledger == nullptr || !budget || budget->empty())
        return true;
    std::optional<long long> said;
    while (const std::optional<long long> resume =
               budget_resume_ms(*budget, *keep_.ledger, now_ms())) {
        if (said != resume)
            run_.note_budget_wait(*resume);
        said = resume;
        run_.wait_ms(static_cast<int>(std::clamp(*resume - now_ms(), 1LL, 60000LL)));
        if (run_.ending())
            return false;
    }
    return true;
}

EngineResponse EngineQueries::send(const Text& address) {
    PageReply reply = fetch_text(PageRequest{.url = address, .cookie_jar = &cookies_.jar()});
    EngineResponse response{.status = reply.status,
                            .final_url = std::move(reply.final_url),
                            .page = std::move(reply.body)};
    ++counts_.sent;
    const std::optional<QueryBudget>& budget = engine_.query_budget;
    if (keep_.ledger != nullptr && budget && !budget->empty())
        keep_.ledger->note_query(now_ms(), budget_span_ms(*budget));
    save_cookies();
    return response;
}

// An answer after verification pages ends the episode.
void EngineQueries::note_answered(int verification_attempts) {
    ++counts_.answered;
    bool changed = verification_attempts > 0 && pace_.episode_ended();
    changed = pace_.answered() || changed;
    if (changed && keep_.ledger != nullptr)
        keep_.ledger->save_pace(pace_.factor());
}

// Written when the cookies changed (an answer that sets none costs a comparison only).
void EngineQueries::save_cookies() {
    if (cookies_.save() || cookies_unwritten_said_)
        return;
    cookies_unwritten_said_ = true;
    run_.note_cookie_file_unwritten(cookies_.file());
}

long long EngineQueries::now_ms() const {
    if (keep_.now_ms)
        return keep_.now_ms();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

WaitRange EngineQueries::wait_of(QueryKind kind) const {
    return pace_.scaled(kind == QueryKind::index ? engine_.index_wait : engine_.piece_wait);
}

// With a user the message comes each attempt and the query goes again once the user closed it;
// without, it comes once an episode and the waits between attempts grow.
bool EngineQueries::pause_for_verification(const Text& address, int attempt) {
    if (attempt == 1 && counts_.verification_pauses++ == 0)
        counts_.before_first_episode = counts_.sent - 1;
    const bool user = run_.user_solves_verification();
    if (user || attempt == 1)
        run_.show_verification_page(address);
    if (!user) {
        const int delay = verification_retry_delay_ms(engine_.verification_retry_ms, attempt);
        run_.note_verification_retry(attempt, delay);
        run_.wait_ms(delay);
    }
    return !run_.ending();
}

} // namespace sitecrawler
