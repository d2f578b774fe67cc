#pragma once
// Everything one run needs, handed to the crawl thread by whoever starts it (window, headless
// runner, tests).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "crawler/crawl/busy_answer.h"
#include "crawler/crawl/run_events.h"
#include "crawler/crawl/run_settings.h"
#include "crawler/crawl/run_state.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

struct RunContext {
    RunEvents& events;
    RunState& state;
    RunSettings settings{};
    std::filesystem::path program_dir{}; // data.mdb and articles/ live here
    std::filesystem::path site_article_dir{};
    std::mt19937 random{std::random_device{}()};
    // The analysis pass, run on the crawl thread at the end of the crawl. It clears crawl_busy.
    std::function<void(RunContext&)> analysis{};

    // True where a user answers a UserNotice (the window): the search engine's verification page
    // is shown to them each attempt. False (headless): shown once, then timed retries.
    bool user_answers_notices = true;

    // The typed input (domain or start URL) as normal_url writes it; set by prepare_run.
    Text input{};
    // Set by the crawl: host_of_url of the typed input (no root domain, no port), the host of every
    // kept link.
    Text site_host{};
    // A list run's URLs (url_list.h), set before prepare_run: each is fetched once and no link
    // is followed; run.input is the first. Empty: a crawl from run.input.
    TextList url_list{};
    // When set, called on the crawl thread with every URL whose page the crawl fetches.
    std::function<void(const Text& url)> page_crawled{};
    // The recorded run that this one continues (prepare_resume); empty for a run started over.
    std::optional<RunRecord> resumed{};
    // Set by the crawl when the URL store stopped opening the database and the crawl ended early.
    bool database_failed = false;
    // Counted on the crawl thread: pages of this run that answered with any bytes or with a
    // redirect off the site, and article files that this run's analysis appended to.
    long long pages_answered = 0;
    long long articles_written = 0;
    // The crawl's waits for busy answers so far.
    BusyWaits busy_waits{};

    std::filesystem::path database() const { return program_dir / "data.mdb"; }
    // The run's URL store on database(), opened by its first use (the start press) and closed
    // when the crawl thread ends or the run goes.
    UrlStore& store() {
        if (!store_)
            store_ = std::make_unique<UrlStore>(database());
        return *store_;
    }
    void close_store() { store_.reset(); }
    // A wait of the crawl thread (cut short when the program closes).
    void wait_ms(int ms) { state.waits.wait_ms(ms); }
    void wait(const WaitRange& range) { wait_ms(range.pick(random)); }

    // Reached through store(); a member only so that the context stays an aggregate.
    std::unique_ptr<UrlStore> store_{};
};

} // namespace sitecrawler
