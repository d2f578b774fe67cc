#include "crawler/crawl/concurrent_crawl.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <vector>

#include "common/net/concurrent_fetcher.h"
#include "crawler/crawl/busy_answer.h"
#include "crawler/crawl/host.h"
#include "crawler/crawl/links.h"

namespace sitecrawler {

namespace {
// As the sequential crawl gives an empty answer five attempts.
constexpr int fetch_attempts = 5;
// The longest single wait for a finished request; the loop looks at the run between waits.
constexpr int result_wait_ms = 200;

class ConcurrentCrawl {
public:
    ConcurrentCrawl(RunContext& run, CrawlUrls& urls, const CrawlPolicy& policy, int connections,
                    long long pages_fetched)
        : run_(run), urls_(urls), policy_(policy), fetcher_(connections),
          connections_(static_cast<std::size_t>(connections)), pages_fetched_(pages_fetched) {
        fetcher_.follow_redirects_where([&run](const Text& url, const Text& target) {
            return redirect_stays_on_site(run, url, target);
        });
    }

    bool run(const TextList& first_pages);

private:
    using Clock = std::chrono::steady_clock;

    bool stopping() const { return run_.state.stop_requested == 1 || run_.state.closing; }
    bool take_pending();
    // A page taken: counted and in hand from now, its request sent by dispatch().
    struct Taken {
        std::uint64_t tag;
        Text url;
        bool pause; // the crawl's delay comes before its request
    };
    Taken hold(const Text& url);
    void dispatch(const Taken& page);
    void send(const Text& url) { dispatch(hold(url)); }
    // A page answered 429 or 503 goes again after its Retry-After; the crawl keeps one
    // connection from then on. False once it has had its retries or the run's busy waits are
    // spent.
    bool delay_busy_page(const FetchedPage& page, const Text& url);
    void send_due_pages();
    // Waits for the first delayed page; false when the run stops meanwhile.
    bool wait_for_delayed_page();
    bool store_page(const FetchedPage& page);
    // The links of a page's answer, resolved against the address it came from; none from a
    // redirect off the site.
    TextList links_of_answer(const FetchedPage& page) const;
    void record_in_hand();

    RunContext& run_;
    CrawlUrls& urls_;
    const CrawlPolicy& policy_;
    ConcurrentFetcher fetcher_;
    std::size_t connections_;
    long long pages_fetched_;
    std::uint64_t next_tag_ = 0;
    std::map<std::uint64_t, Text> in_hand_; // in the order sent
    std::map<Text, int> attempts_;
    std::map<Text, int> busy_answers_;
    std::vector<std::pair<Clock::time_point, Text>> delayed_; // in the order they are due
    bool pending_left_ = true; // false once no pending row was left at the last look
};

bool ConcurrentCrawl::run(const TextList& first_pages) {
    for (const Text& url : first_pages)
        send(url);
    record_in_hand();
    for (;;) {
        send_due_pages();
        if (!stopping() && pending_left_ && !take_pending())
            return false;
        if (fetcher_.idle() && (delayed_.empty() || !wait_for_delayed_page()))
            return true;
        std::optional<FetchedPage> page = fetcher_.next(result_wait_ms, [] { return true; });
        if (page && !store_page(*page))
            return false;
    }
}

// Pending rows in id order until every connection is busy, marked done and recorded as in hand
// in one write. A page counts until it is stored, not only while its request runs: a fast site
// would otherwise finish pages faster than they are stored, and the finished ones would pile up.
// The requests go once the write holds: a write that does not (a full disk) ends the crawl
// before them.
bool ConcurrentCrawl::take_pending() {
    if (in_hand_.size() >= connections_)
        return true;
    std::vector<Taken> taken;
    {
        UrlStore::WriteScope write(run_.store());
        while (in_hand_.size() < connections_) {
            if (policy_.page_cap_reached(pages_fetched_)) {
                pending_left_ = false;
                break;
            }
            std::optional<Text> next = urls_.take_next();
            if (!next)
                return false;
            if (next->empty()) {
                pending_left_ = false;
                break;
            }
            taken.push_back(hold(*next));
        }
        record_in_hand();
        if (!write.commit())
            return false;
    }
    for (const Taken& page : taken)
        dispatch(page);
    return true;
}

ConcurrentCrawl::Taken ConcurrentCrawl::hold(const Text& url) {
    run_.events.report(run_event::CrawlingPage{url});
    run_.state.crawl_busy = 1;
    const bool pause = policy_.delay_ms() > 0 && pages_fetched_ > 0;
    ++pages_fetched_;
    const std::uint64_t tag = next_tag_++;
    in_hand_.emplace(tag, url);
    return {tag, url, pause};
}

void ConcurrentCrawl::dispatch(const Taken& page) {
    if (page.pause)
        run_.wait_ms(policy_.delay_ms());
    fetcher_.add(url_with_scheme(page.url), page.tag);
}

// The page's links and the pages still in hand in one write. An empty answer goes again (no
// wait: the other connections keep the site busy meanwhile).
bool ConcurrentCrawl::store_page(const FetchedPage& page) {
    const Text url = in_hand_[page.tag];
    in_hand_.erase(page.tag);
    if (delay_busy_page(page, url))
        return true;
    // A busy answer that had its retries counts as it is, a redirect off the site too.
    if (page.body.empty() && !is_busy_answer(page.status) && !page.redirect_left &&
        ++attempts_[url] < fetch_attempts && !run_.state.closing) {
        const std::uint64_t tag = next_tag_++;
        in_hand_.emplace(tag, url);
        fetcher_.add(url_with_scheme(url), tag);
        return true;
    }
    attempts_.erase(url);
    if (!page.body.empty() || page.redirect_left)
        ++run_.pages_answered;
    if (run_.page_crawled)
        run_.page_crawled(url);
    const TextList links = policy_.stored_links(links_of_answer(page));
    UrlStore::WriteScope write(run_.store());
    if (page.redirect_left)
        run_.store().results().set_status(url, static_cast<int>(page.status));
    urls_.add_links(links, url);
    if (!links.empty() && run_.state.options.current().show_progress)
        run_.events.report(run_event::LinksFound{links});
    run_.events.report(run_event::PendingCount{urls_.pending()});
    record_in_hand();
    pending_left_ = true;
    // A write that does not hold (a full disk) ends the crawl.
    return write.commit();
}

TextList ConcurrentCrawl::links_of_answer(const FetchedPage& page) const {
    if (page.body.empty() || page.redirect_left)
        return {};
    const Text page_url = url_with_scheme(page.url);
    return links_of_page(page.body, page.final_url.empty() ? page_url : page.final_url,
                         site_host_for(run_, page_url));
}

bool ConcurrentCrawl::delay_busy_page(const FetchedPage& page, const Text& url) {
    if (!is_busy_answer(page.status) || run_.state.closing ||
        busy_answers_[url]++ >= busy_answer_retries)
        return false;
    const std::optional<int> wait = run_.busy_waits.grant(
        busy_wait_ms(page.headers, std::time(nullptr)), run_.settings.crawl.max_busy_wait_s);
    if (!wait)
        return false;
    connections_ = 1;
    const auto due = Clock::now() + std::chrono::milliseconds(*wait);
    const auto later = std::find_if(delayed_.begin(), delayed_.end(),
                                    [&due](const auto& delayed) { return delayed.first > due; });
    delayed_.insert(later, {due, url});
    record_in_hand();
    return true;
}

void ConcurrentCrawl::send_due_pages() {
    while (!delayed_.empty() && delayed_.front().first <= Clock::now() && !run_.state.closing) {
        const Text url = delayed_.front().second;
        delayed_.erase(delayed_.begin());
        const std::uint64_t tag = next_tag_++;
        in_hand_.emplace(tag, url);
        fetcher_.add(url_with_scheme(url), tag);
    }
}

bool ConcurrentCrawl::wait_for_delayed_page() {
    if (stopping())
        return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(delayed_.front().first -
                                                                            Clock::now());
    if (left.count() > 0)
        run_.wait_ms(static_cast<int>(left.count()));
    return !stopping();
}

void ConcurrentCrawl::record_in_hand() {
    TextList pages;
    for (const auto& [tag, url] : in_hand_)
        pages.push_back(url);
    for (const auto& [due, url] : delayed_)
        pages.push_back(url);
    run_.store().journal().record_page_in_hand(pages_in_hand_text(pages));
}
} // namespace

bool crawl_concurrently(RunContext& run, CrawlUrls& urls, const CrawlPolicy& policy,
                        int connections, ConcurrentCrawlStart start) {
    ConcurrentCrawl crawl(run, urls, policy, connections, start.pages_fetched);
    return crawl.run(start.first_pages);
}

Text pages_in_hand_text(const TextList& pages) {
    Text text;
    for (const Text& page : pages)
        text += (text.empty() ? "" : "\n") + page;
    return text;
}

TextList pages_in_hand(const Text& text) {
    TextList pages;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start)
            pages.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pages;
}

} // namespace sitecrawler
