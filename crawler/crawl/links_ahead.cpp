#include "crawler/crawl/links_ahead.h"

namespace sitecrawler {

namespace {
bool always() {
    return true;
}

PageAnswer answer_from(FetchedPage page) {
    return PageAnswer{std::move(page.body), page.status, std::move(page.headers),
                      std::move(page.final_url), page.redirect_left};
}
} // namespace

LinksAhead::LinksAhead(RunContext& run) : run_(run) {
    fetcher_.follow_redirects_where([&run](const Text& url, const Text& target) {
        return redirect_stays_on_site(run, url, target);
    });
}

// One turn of the multi handle sends the request on a kept connection (a new one is begun).
void LinksAhead::start(const Text& url) {
    if (in_hand_)
        fetcher_.cancel_all();
    fetched_.reset();
    fetcher_.add(url, 0);
    in_hand_ = url;
    fetched_ = fetcher_.next(0, always);
}

// The transfer's own time limits bound the wait.
PageAnswer LinksAhead::answer_of(const Text& url) {
    if (in_hand_ != url)
        start(url);
    in_hand_.reset();
    while (!fetched_ && !fetcher_.idle())
        fetched_ = fetcher_.next(ConcurrentFetcher::poll_ms, always);
    PageAnswer answer = fetched_ ? answer_from(std::move(*fetched_)) : PageAnswer{};
    fetched_.reset();
    redirect_left_ = answer.redirect_left ? std::optional<long>(answer.status) : std::nullopt;
    return answer;
}

TextList LinksAhead::links_of(const Text& url) {
    return extract_links(run_, url,
                         AnsweredFetch([this](const Text& page) { return answer_of(page); }));
}

} // namespace sitecrawler
