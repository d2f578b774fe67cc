#include "crawler/engine/engine_queries.h"

#include <algorithm>

#include "common/net/http.h"

namespace sitecrawler {

int verification_retry_delay_ms(int first_ms, int attempt) {
    constexpr int cap = engine_setting::verification_retry_cap_ms;
    long long delay = std::max(first_ms, 1);
    for (int i = 1; i < attempt && delay < cap; ++i)
        delay *= 2;
    return static_cast<int>(std::min<long long>(delay, cap));
}

std::optional<Text> EngineQueries::ask(const Text& address, QueryKind kind) {
    int failures = 0;
    int verification_attempts = 0;
    while (true) {
        EngineResponse response = send(address);
        const Reply reply = classify_reply(engine_, kind, response);
        const bool retry_failed = reply == Reply::failed && failures++ < failed_query_retries;
        // A failed query goes again after the index wait; every other request waits its kind's.
        run_.wait(retry_failed ? engine_.index_wait : wait_of(kind));
        if (reply == Reply::answered) {
            ++counts_.answered;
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

EngineResponse EngineQueries::send(const Text& address) {
    PageReply reply = fetch_text(PageRequest{.url = address});
    EngineResponse response{.status = reply.status,
                            .final_url = std::move(reply.final_url),
                            .page = std::move(reply.body)};
    ++counts_.sent;
    return response;
}

const WaitRange& EngineQueries::wait_of(QueryKind kind) const {
    return kind == QueryKind::index ? engine_.index_wait : engine_.piece_wait;
}

// With a user the message comes each attempt and the query goes again once the user closed it;
// without, it comes once an episode and the waits between attempts grow.
bool EngineQueries::pause_for_verification(const Text& address, int attempt) {
    if (attempt == 1)
        ++counts_.verification_pauses;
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
