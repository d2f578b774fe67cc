/*
 * Sorts a response by a fixed order of tests: signs of verification first, then a failed transfer,
 * then, for sentence queries alone, the page's own markers. What passes them all is answered.
 */
#include "crawler/engine/engine_reply.h"

#include "common/net/url_parts.h"

namespace sitecrawler {

namespace {
bool contains_marker(const Text& page, const Text& marker) {
    // The empty test is needed because find of an empty text succeeds at 0, so an unset marker
    // would match every page.
    return !marker.empty() && page.find(marker) != Text::npos;
}

bool on_verification_host(const EngineProfile& engine, const Text& final_url) {
    if (engine.verification_host.empty())
        return false;
    const std::optional<UrlParts> parts = split_url(final_url);
    return parts && to_lower_ascii(parts->host) == to_lower_ascii(engine.verification_host);
}
} // namespace

Reply classify_reply(const EngineProfile& engine, QueryKind kind, const EngineResponse& response) {
    const bool marked =
        !engine.captcha_marker.empty() && response.page.find(engine.captcha_marker) != Text::npos;
    // This goes before the status test: a marked page that comes with status 403 is verification,
    // not failed.
    if (marked || on_verification_host(engine, response.final_url))
        return Reply::verification;
    if (response.status == 0 || response.status >= 400 || response.page.empty())
        return Reply::failed;
    if (kind == QueryKind::sentence && !contains_marker(response.page, engine.results_marker) &&
        !contains_marker(response.page, engine.no_results_marker))
        return Reply::failed;
    return Reply::answered;
}

} // namespace sitecrawler
