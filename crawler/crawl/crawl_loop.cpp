#include "crawler/crawl/crawl_loop.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "common/net/concurrent_fetcher.h"
#include "common/net/http.h"
#include "crawler/crawl/host.h"
#include "crawler/crawl/links.h"
#include "crawler/crawl/page_attempts.h"
#include "crawler/crawl/page_facts_recorder.h"
#include "crawler/crawl/page_writes.h"

namespace sitecrawler {

namespace {
// The longest single wait for a finished request; the loop looks at the run between waits.
constexpr int result_wait_ms = 200;
// The longest a page's write waits for its commit, joined by the writes of the pages after it.
constexpr int batch_ms = 50;

// Its memory given back at once: a page's list of links may be the largest thing the crawl holds.
void release(std::vector<PageLink>& links) {
    std::vector<PageLink>().swap(links);
}

// Only a sequential crawl without pauses writes many pages a transaction (page_writes.h): a
// pause commits before it, and several connections commit a page's write before the requests
// of the pages it takes.
bool writes_many_pages(const CrawlPolicy& policy, std::size_t connections) {
    return policy.delay_ms() == 0 && connections == 1;
}

class CrawlLoop {
public:
    CrawlLoop(RunContext& run, CrawlUrls& urls, const CrawlPolicy& policy, CrawlStart& start)
        : run_(run), urls_(urls), policy_(policy), fetcher_(run.settings.crawl.connections),
          connections_(static_cast<std::size_t>(
              std::clamp(run.settings.crawl.connections, 1, max_requests_in_flight))),
          pages_fetched_(start.pages_fetched),
          // A crawl that pauses between pages commits each page's write before its pause.
          writes_(run.store(), policy.delay_ms() > 0 ? 0 : batch_ms),
          facts_(run.store(), policy, urls, std::move(start.sitemap_urls), run.settings.crawl,
                 run.settings.diagnosis.soft_404_pattern, writes_many_pages(policy, connections_)) {
        fetcher_.follow_redirects_where([&run](const Text& url, const Text& target) {
            return redirect_stays_on_site(run, url, target);
        });
    }

    bool run(const TextList& first_pages);
    // The page facts that wait for the crawl's end; false when their write did not hold.
    bool finish_facts() { return facts_.finish(); }

private:
    using Clock = std::chrono::steady_clock;

    // A page taken: counted and in hand from now.
    struct Taken {
        std::uint64_t tag;
        Text url;
        bool pause; // the crawl's delay comes before its request
    };

    bool stopping() const { return run_.state.stop_requested == 1 || run_.state.closing; }
    // With several connections an empty answer goes again at once: the others keep the site busy
    // meanwhile. Alone, the crawl gives the site the link retry wait first.
    int empty_retry_wait_ms() {
        return run_.settings.crawl.connections > 1
                   ? 0
                   : run_.settings.link_retry_wait.pick(run_.random);
    }
    std::size_t pages_held() const { return in_flight_.size() + delayed_.size(); }
    // The page writes open, with the facts of their pages; true when none was open or the
    // commit held.
    bool commit_writes() {
        facts_.flush();
        return writes_.commit();
    }
    Taken hold(const Text& url);
    // Pending rows in id order while connections are free; false when the store failed.
    bool take_pending(std::vector<Taken>& taken);
    void send(std::uint64_t tag, const Text& url);
    // The page named as the one being crawled.
    void name(const Taken& page);
    // Its request, after the crawl's delay when it pauses.
    void request(const Taken& page);
    // The first pages are requested before any write; the pages taken in the write beside them
    // once it holds.
    bool start(const TextList& first_pages);
    // The next finished page and those finished with it; none when the wait for one ended.
    std::vector<std::shared_ptr<const FetchedPage>> finished_pages(int wait_ms);
    bool store_answer(const FetchedPage& page);
    void ask_again(const Text& url, const AskAgain& again);
    void send_due_pages();
    // Waits for the first delayed page; false when there is none or the program closes.
    bool wait_for_delayed_page();
    // The links of a page's answer as they are stored (crawl_policy.h), resolved against the
    // address it came from; none from a redirect off the site.
    std::vector<PageLink> links_of_answer(const FetchedPage& page) const;
    void record_in_hand();

    RunContext& run_;
    CrawlUrls& urls_;
    const CrawlPolicy& policy_;
    ConcurrentFetcher fetcher_;
    std::size_t connections_;
    long long pages_fetched_;
    PageWrites writes_;
    std::uint64_t next_tag_ = 0;
    // The pages in hand but the delayed ones, in the order taken: their requests sent, or about
    // to be after the crawl's delay.
    std::map<std::uint64_t, Text> in_flight_;
    std::vector<std::pair<Clock::time_point, Text>> delayed_; // in the order they are due
    std::map<Text, PageAttempts> attempts_;
    bool pending_left_ = true;     // false once no pending row was left at the last look
    Text last_taken_;              // the last row taken, which a continued run can read back
    std::optional<Text> recorded_; // the pages in hand as last recorded
    PageFactsRecorder facts_;
};

bool CrawlLoop::run(const TextList& first_pages) {
    if (!start(first_pages))
        return false;
    for (;;) {
        send_due_pages();
        if (fetcher_.idle()) {
            if (!commit_writes())
                return false;
            if (!wait_for_delayed_page())
                return true;
        }
        const std::vector<std::shared_ptr<const FetchedPage>> pages =
            finished_pages(writes_.ms_until_due(result_wait_ms));
        // No page came before the open write was due: it commits before any longer wait.
        if (pages.empty() && !commit_writes())
            return false;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0)
                send_due_pages();
            if (!store_answer(*pages[i]))
                return false;
        }
    }
}

// Their facts are read from now on, side by side, while they are stored in turn.
std::vector<std::shared_ptr<const FetchedPage>> CrawlLoop::finished_pages(int wait_ms) {
    std::vector<std::shared_ptr<const FetchedPage>> pages;
    const auto keep_going = [] { return true; };
    for (std::optional<FetchedPage> page = fetcher_.next(wait_ms, keep_going); page;
         page = fetcher_.next(0, keep_going)) {
        pages.push_back(std::make_shared<const FetchedPage>(std::move(*page)));
        facts_.read(pages.back());
    }
    return pages;
}

bool CrawlLoop::start(const TextList& first_pages) {
    for (const Text& url : first_pages) {
        const Taken page = hold(url);
        name(page);
        request(page);
    }
    UrlStore::WriteScope write(run_.store());
    std::vector<Taken> taken;
    if (!take_pending(taken))
        return false;
    for (const Taken& page : taken)
        name(page);
    record_in_hand();
    if (!write.commit())
        return false;
    for (const Taken& page : taken)
        request(page);
    return true;
}

CrawlLoop::Taken CrawlLoop::hold(const Text& url) {
    const bool pause = policy_.delay_ms() > 0 && pages_fetched_ > 0;
    ++pages_fetched_;
    const std::uint64_t tag = next_tag_++;
    in_flight_.emplace(tag, url);
    return {tag, url, pause};
}

// A page counts until it is stored, not only while its request runs: a fast site would otherwise
// finish pages faster than they are stored, and the finished ones would pile up.
bool CrawlLoop::take_pending(std::vector<Taken>& taken) {
    while (pending_left_ && !stopping() && pages_held() < connections_) {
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
        last_taken_ = *next;
        taken.push_back(hold(*next));
    }
    return true;
}

void CrawlLoop::send(std::uint64_t tag, const Text& url) {
    fetcher_.add(url_with_scheme(url), tag);
}

void CrawlLoop::name(const Taken& page) {
    run_.events.report(run_event::CrawlingPage{page.url});
    run_.state.crawl_busy = 1;
}

void CrawlLoop::request(const Taken& page) {
    if (page.pause)
        run_.wait_ms(policy_.delay_ms());
    send(page.tag, page.url);
}

// The page's links, the taking of the next pages and the pages then in hand in one page's write.
bool CrawlLoop::store_answer(const FetchedPage& page) {
    const Text url = in_flight_[page.tag];
    in_flight_.erase(page.tag);
    const std::optional<AskAgain> again = attempts_[url].after_answer(
        run_, page.status, page.headers, page.body.empty() && !page.redirect_left,
        empty_retry_wait_ms());
    if (again) {
        facts_.forget(page);
        ask_again(url, *again);
        return true;
    }
    attempts_.erase(url);
    const bool site_idle = in_flight_.empty() && delayed_.empty();
    if (!page.body.empty() || page.redirect_left)
        ++run_.pages_answered;
    if (run_.page_crawled)
        run_.page_crawled(url);
    std::vector<PageLink> found = links_of_answer(page);
    // The links as found for the progress shown; the crawl keeps one copy of each, normal.
    TextList shown_links = run_.state.options.current().show_progress ? urls_of(found) : TextList();
    const TextList normal = take_normal_urls(found);
    // What is left of them, their labels, feeds the link table only.
    const bool links_recorded = run_.settings.crawl.page_facts;
    if (!links_recorded)
        release(found);
    writes_.join();
    // A redirect that was not followed keeps its status, so that the row tells where the site
    // sent the crawl away.
    if (page.redirect_left)
        run_.store().results().set_status(url, static_cast<int>(page.status));
    urls_.add_normal_links(normal, url);
    if (links_recorded) {
        urls_.record_links(found, normal, url);
        release(found);
    }
    if (!shown_links.empty())
        run_.events.report(run_event::LinksFound{std::move(shown_links)});
    run_.events.report(run_event::PendingCount{urls_.pending()});
    pending_left_ = true;
    std::vector<Taken> taken;
    if (!take_pending(taken))
        return false;
    // Its facts are written just before its write commits: they are read meanwhile.
    facts_.record(url, page, normal);
    // With no other request in flight the site would sit idle while the write commits: the next
    // page's request goes out first (as it always does with one connection), before the page is
    // named. Otherwise the requests wait for the write to hold, so that a write that does not
    // (a full disk) ends the crawl before them.
    std::vector<Taken> after_write;
    for (const Taken& next : taken) {
        if (site_idle && !next.pause)
            send(next.tag, next.url);
        else
            after_write.push_back(next);
    }
    if (after_write.size() < taken.size())
        fetcher_.send_added();
    for (const Taken& next : taken)
        name(next);
    record_in_hand();
    // A write that does not hold ends the crawl: its links and its taking are lost. One that no
    // request waits for may wait for the writes of the pages after it.
    if ((writes_.due() || !after_write.empty()) && !commit_writes())
        return false;
    for (const Taken& next : after_write)
        request(next);
    return true;
}

std::vector<PageLink> CrawlLoop::links_of_answer(const FetchedPage& page) const {
    if (page.body.empty() || page.redirect_left || !policy_.follows_links())
        return {};
    const Text page_url = url_with_scheme(page.url);
    // Kept in place: a page of many links holds one list of them. Their labels are the link
    // table's, kept with the page facts.
    std::vector<PageLink> links =
        page_links(page.body, page.final_url.empty() ? page_url : page.final_url,
                   site_host_for(run_, page_url), run_.settings.crawl.page_facts);
    std::size_t kept = 0;
    for (PageLink& link : links)
        if (std::optional<Text> stored = policy_.stored_link(link.url))
            links[kept++] = PageLink{std::move(*stored), std::move(link.label)};
    links.resize(kept);
    return links;
}

// The page stays in hand meanwhile. After a busy answer the crawl keeps one connection.
void CrawlLoop::ask_again(const Text& url, const AskAgain& again) {
    if (again.busy)
        connections_ = 1;
    if (again.wait_ms <= 0) {
        const std::uint64_t tag = next_tag_++;
        in_flight_.emplace(tag, url);
        send(tag, url);
        return;
    }
    const auto due = Clock::now() + std::chrono::milliseconds(again.wait_ms);
    const auto later = std::find_if(delayed_.begin(), delayed_.end(),
                                    [&due](const auto& delayed) { return delayed.first > due; });
    delayed_.insert(later, {due, url});
}

void CrawlLoop::send_due_pages() {
    while (!delayed_.empty() && delayed_.front().first <= Clock::now() && !run_.state.closing) {
        const Text url = delayed_.front().second;
        delayed_.erase(delayed_.begin());
        const std::uint64_t tag = next_tag_++;
        in_flight_.emplace(tag, url);
        send(tag, url);
    }
}

bool CrawlLoop::wait_for_delayed_page() {
    if (delayed_.empty() || run_.state.closing)
        return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(delayed_.front().first -
                                                                            Clock::now());
    if (left.count() > 0)
        run_.wait_ms(static_cast<int>(left.count()));
    return !run_.state.closing;
}

// The record leaves out the one page in hand when it is the last row taken, as it always is with
// one connection: a continued run reads that row back from the table, and the crawl writes the
// record only when the pages in hand change otherwise.
void CrawlLoop::record_in_hand() {
    TextList pages;
    for (const auto& [tag, url] : in_flight_)
        pages.push_back(url);
    for (const auto& [due, url] : delayed_)
        pages.push_back(url);
    const Text text =
        pages.size() == 1 && pages.front() == last_taken_ ? Text() : pages_in_hand_text(pages);
    if (recorded_ != text && run_.store().journal().record_page_in_hand(text))
        recorded_ = text;
}
} // namespace

bool crawl_pages(RunContext& run, CrawlUrls& urls, const CrawlPolicy& policy, CrawlStart start) {
    const TextList first_pages = std::move(start.first_pages);
    CrawlLoop loop(run, urls, policy, start);
    return loop.run(first_pages) && loop.finish_facts();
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
