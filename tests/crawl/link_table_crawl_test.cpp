// The crawl keeps every link of every page with its anchor and nofollow, with one connection or
// several, and the links to a page that does not answer too.
#include <gtest/gtest.h>

#include <map>

#include "crawler/crawl/crawl_driver.h"
#include "tests/servers/site_server.h"
#include "tests/support/database_query.h"
#include "tests/support/fake_run_events.h"
#include "tests/support/program_folder.h"

using namespace sitecrawler;

namespace {
// "/gone" answers 404 and is linked from three pages.
std::map<std::string, std::string> site_with_a_dead_link() {
    return {
        {"/", R"(<a href="/p1">One</a> <a href="/p2">Two</a> <a href="/p3">Three</a>)"},
        {"/p1", R"(<a href="/gone">old   <b>news</b></a> <a href="/">home</a>)"},
        {"/p2", R"(<a rel="nofollow" href="/gone">archive</a>)"},
        {"/p3", R"(<a href="/gone"><img src="x.png"></a>)"},
    };
}

// The link table as "source|target|anchor|nofollow", the addresses without the site's base.
std::vector<Text> link_rows(const ProgramFolder& folder, const SiteServer& site) {
    std::vector<Text> links;
    const std::size_t base = site.base().size();
    DatabaseQuery(folder.database())
        .rows("SELECT s.url, t.url, l.anchor, l.nofollow FROM link AS l JOIN url AS s ON "
              "s.id = l.source JOIN url AS t ON t.id = l.target ORDER BY s.url, t.url",
              [&](const TextList& columns) {
                  links.push_back(columns.at(0).substr(base) + "|" + columns.at(1).substr(base) +
                                  "|" + columns.at(2) + "|" + columns.at(3));
                  return true;
              });
    return links;
}

const std::vector<Text> expected_links = {
    "/|/p1|One|0",          "/|/p2|Two|0",         "/|/p3|Three|0", "/p1|/|home|0",
    "/p1|/gone|old news|0", "/p2|/gone|archive|1", "/p3|/gone||0",
};

TEST(LinkTableCrawl, EveryLinkOfEveryPageIsKeptWithItsAnchor) {
    ProgramFolder folder;
    SiteServer site{site_with_a_dead_link()};
    for (int connections : {1, 3}) {
        FakeRunEvents events;
        RunState state;
        RunContext run{.events = events, .state = state, .program_dir = folder.dir()};
        run.settings.link_retry_wait = {0, 0};
        run.settings.crawl.connections = connections;
        ASSERT_TRUE(prepare_run(run, site.url("/")));
        crawl_run(run);
        EXPECT_EQ(link_rows(folder, site), expected_links) << connections << " connections";
    }
}

// Closed at the k-th page and continued, the crawl names the pages read back from the table by
// their rows as well.
TEST(LinkTableCrawl, AContinuedCrawlKeepsEveryLink) {
    ProgramFolder folder;
    SiteServer site{site_with_a_dead_link()};
    for (std::size_t k = 1; k <= 5; ++k) {
        FakeRunEvents events;
        RunState state;
        RunContext run{.events = events, .state = state, .program_dir = folder.dir()};
        run.settings.link_retry_wait = {0, 0};
        events.on_event = [&](const RunEvent& event) {
            if (std::holds_alternative<run_event::CrawlingPage>(event) &&
                events.all<run_event::CrawlingPage>().size() == k)
                state.closing = true;
        };
        ASSERT_TRUE(prepare_run(run, site.url("/")));
        crawl_run(run);
        events.on_event = nullptr;
        state.closing = false;
        RunContext resumed{.events = events, .state = state, .program_dir = folder.dir()};
        resumed.settings = run.settings;
        ASSERT_TRUE(prepare_resume(resumed, site.url("/"))) << k;
        crawl_run(resumed);
        EXPECT_EQ(link_rows(folder, site), expected_links) << k;
    }
}

// Without the page facts the crawl records no link either.
TEST(LinkTableCrawl, NoneIsKeptWithoutThePageFacts) {
    ProgramFolder folder;
    SiteServer site{site_with_a_dead_link()};
    FakeRunEvents events;
    RunState state;
    RunContext run{.events = events, .state = state, .program_dir = folder.dir()};
    run.settings.link_retry_wait = {0, 0};
    run.settings.crawl.page_facts = false;
    ASSERT_TRUE(prepare_run(run, site.url("/")));
    crawl_run(run);
    EXPECT_EQ(DatabaseQuery(folder.database()).number("SELECT count(*) FROM link"), 0);
    EXPECT_EQ(DatabaseQuery(folder.database()).number("SELECT count(*) FROM url"), 5);
}

} // namespace
