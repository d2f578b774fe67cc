/*
 * Sends queries to the search engine one at a time and hands back only pages that really answer
 * them. ask loops over send, classify_reply and the wait, and either returns, sends again or
 * pauses for the verification page. The counters and the interrupted flag belong to the object and
 * cover all its queries, while the retry counts start afresh with each call of ask.
 */
#include "crawler/analysis/engine_queries.h"

#include <algorithm>

#include "common/net/http.h"
#include "common/net/url_parts.h"

namespace sitecrawler {

namespace {
bool contains_marker(const Text& page, const Text& marker) {
    // An empty marker must count as absent, because searching for an empty text succeeds on every
    // page.
    return !marker.empty() && page.find(marker) != Text::npos;
}

bool on_verification_host(const EngineMarkup& markup, const Text& final_url) {
    if (markup.verification_host.empty())
        return false;
    // The whole host has to match, in any letter case; a subdomain of the verification host does
    // not. An address that cannot be split is not on it.
    const std::optional<UrlParts> parts = split_url(final_url);
    return parts && to_lower_ascii(parts->host) == to_lower_ascii(markup.verification_host);
}
} // namespace

Reply classify_reply(const EngineMarkup& markup, QueryKind kind, const EngineResponse& response) {
    // Verification is tested before the status: a captcha page sent with status 403 has to pause
    // the queries, not use up the retries of a failed one.
    const bool marked =
        !markup.captcha_marker.empty() && response.page.find(markup.captcha_marker) != Text::npos;
    if (marked || on_verification_host(markup, response.final_url))
        return Reply::verification;
    if (response.status == 0 || response.status >= 400 || response.page.empty())
        return Reply::failed;
    // Only sentence queries need a marker. An index query accepts a page without one, since the
    // absence of results is itself its answer.
    if (kind == QueryKind::sentence && !contains_marker(response.page, markup.results_marker) &&
        !contains_marker(response.page, markup.no_results_marker))
        return Reply::failed;
    return Reply::answered;
}

int verification_retry_delay_ms(int first_ms, int attempt) {
    // At least 1, as zero would never grow by doubling. A first delay of 1000 gives 1000, 2000 and
    // 4000 for attempts 1 to 3, as far as the cap allows. The loop stops at the cap, so a high
    // attempt number cannot overflow the value.
    long long delay = std::max(first_ms, 1);
    for (int i = 1; i < attempt && delay < crawler_setting::verification_retry_cap_ms; ++i)
        delay *= 2;
    return static_cast<int>(std::min<long long>(delay, crawler_setting::verification_retry_cap_ms));
}

std::optional<Text> EngineQueries::ask(const Text& address, QueryKind kind) {
    int failures = 0;
    int verification_attempts = 0;
    while (true) {
        EngineResponse response = send(address);
        const Reply reply = classify_reply(run_.settings.engine, kind, response);
        // The counter moves only on a failed reply, so the fourth failure is final. It is not
        // reset by a verification page in between.
        const bool retry_failed = reply == Reply::failed && failures++ < failed_query_retries;
        // A failed query goes again after the index wait; every other request waits its kind's.
        run_.wait(retry_failed ? run_.settings.index_wait : wait_of(kind));
        // An answer is returned even if the run began to end during the wait; the page is already
        // complete.
        if (reply == Reply::answered) {
            ++counts_.answered;
            return std::move(response.page);
        }
        if (reply == Reply::failed && !retry_failed) {
            ++counts_.failed;
            return std::nullopt;
        }
        // Closing the program during the wait shows no further message and sends nothing more.
        if (run_.state.analysis_ending()) // or stopping the analysis
            break;
        if (reply == Reply::verification &&
            !pause_for_verification(address, ++verification_attempts))
            break;
    }
    // Reached only when the run is ending. Nothing sets the flag back, so callers can still test
    // it after later queries.
    interrupted_ = true;
    return std::nullopt;
}

EngineResponse EngineQueries::send(const Text& address) {
    PageReply reply = fetch_text(PageRequest{.url = address});
    EngineResponse response{.status = reply.status,
                            .final_url = std::move(reply.final_url),
                            .page = std::move(reply.body)};
    // Counted whatever the reply was, so failed requests and retries are included.
    ++counts_.sent;
    return response;
}

const WaitRange& EngineQueries::wait_of(QueryKind kind) const {
    return kind == QueryKind::index ? run_.settings.index_wait : run_.settings.piece_wait;
}

// The window shows its message each attempt and sends the query again once the user closed it;
// headless shows it once an episode and waits ever longer between attempts.
bool EngineQueries::pause_for_verification(const Text& address, int attempt) {
    // Later attempts belong to the same query, so they add no further episode.
    if (attempt == 1)
        ++counts_.verification_pauses;
    if (run_.user_answers_notices || attempt == 1) {
        run_.events.report(run_event::UserNotice{Notice::verification_page});
        run_.events.report(run_event::OpenAddress{address});
    }
    if (!run_.user_answers_notices) {
        const int delay = verification_retry_delay_ms(run_.settings.verification_retry_ms, attempt);
        run_.events.report(run_event::VerificationRetry{attempt, delay});
        run_.wait_ms(delay);
    }
    // Asked again here because the run may have begun to end during the notice or the delay.
    return !run_.state.analysis_ending();
}

} // namespace sitecrawler
