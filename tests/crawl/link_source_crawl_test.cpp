// The crawl keeps where each URL was first found and stops storing links below max_depth, with one
// connection or several, and across a continued run.
#include <gtest/gtest.h>

#include <map>

#include "crawler/crawl/crawl_driver.h"
#include "crawler/store/url_store.h"
#include "tests/servers/site_server.h"
#include "tests/support/database_query.h"
#include "tests/support/fake_run_events.h"
#include "tests/support/program_folder.h"

using namespace sitecrawler;

namespace {
// Depth 0: "/"; 1: a, b; 2: a1, b1; 3: a2. Each page is linked first by one page only, whatever
// the order in which pages finish (the links back go to pages stored before).
std::map<std::string, std::string> tree_site() {
    return {
        {"/", R"(<a href="/a">a</a> <a href="/b">b</a>)"},
        {"/a", R"(<a href="/a1">a1</a> <a href="/">home</a> <a href="/b">b</a>)"},
        {"/b", R"(<a href="/b1">b1</a>)"},
        {"/a1", R"(<a href="/a2">a2</a> <a href="/a">a</a>)"},
        {"/b1", "end"},
        {"/a2", "end"},
    };
}

// Each URL's "source|depth", paths without the site's base.
using Sources = std::map<Text, Text>;

const Sources every_source = {
    {"/", "|0"}, {"/a", "/|1"}, {"/b", "/|1"}, {"/a1", "/a|2"}, {"/b1", "/b|2"}, {"/a2", "/a1|3"},
};

Sources first_levels(int max_depth) {
    Sources kept;
    for (const auto& [url, source] : every_source)
        if (source.back() - '0' <= max_depth)
            kept.emplace(url, source);
    return kept;
}

class LinkSourceCrawl : public testing::Test {
protected:
    ProgramFolder folder;
    SiteServer site{tree_site()};
    FakeRunEvents events;
    RunState state;

    RunContext context(int max_depth, int connections) {
        RunContext run{.events = events, .state = state, .program_dir = folder.dir()};
        run.settings.link_retry_wait = {0, 0};
        run.settings.crawl.max_depth = max_depth;
        run.settings.crawl.connections = connections;
        return run;
    }

    Text path(const Text& url) const { return url.empty() ? url : url.substr(site.base().size()); }

    // The link sources, and every URL of table url among them (a URL without one: "?").
    Sources sources() {
        Sources found;
        UrlStore store(folder.database());
        DatabaseQuery(folder.database()).rows("select url from url", [&](const TextList& columns) {
            const std::optional<LinkSource> source = store.sources().source_of(columns.at(0));
            found[path(columns.at(0))] =
                source ? path(source->source) + "|" + std::to_string(source->depth) : "?";
            return true;
        });
        DatabaseQuery(folder.database())
            .rows("select url from link_source", [&](const TextList& columns) {
                found.try_emplace(path(columns.at(0)), "not in table url");
                return true;
            });
        return found;
    }
};

TEST_F(LinkSourceCrawl, MaxDepthLimitsTheUrlsAndEachKeepsItsFirstSource) {
    for (int connections : {1, 3}) {
        for (int max_depth : {0, 1, 2}) {
            RunContext run = context(max_depth, connections);
            ASSERT_TRUE(prepare_run(run, site.url("/")));
            crawl_run(run);
            EXPECT_EQ(sources(), max_depth == 0 ? every_source : first_levels(max_depth))
                << "max_depth " << max_depth << ", connections " << connections;
        }
    }
}

// The start over forgets the sources of the run before: "/a", its start page, is linked by "/".
TEST_F(LinkSourceCrawl, AStartOverForgetsTheSourcesOfTheRunBefore) {
    RunContext first = context(0, 1);
    ASSERT_TRUE(prepare_run(first, site.url("/a")));
    crawl_run(first);
    ASSERT_EQ(sources().at("/a"), "|0");
    RunContext second = context(0, 1);
    ASSERT_TRUE(prepare_run(second, site.url("/")));
    crawl_run(second);
    EXPECT_EQ(sources(), every_source);
}

// Closed after the k-th page caption and continued, the crawl keeps max_depth as it would have.
TEST_F(LinkSourceCrawl, AContinuedCrawlKeepsTheDepthLimit) {
    for (int connections : {1, 3}) {
        for (int k = 1; k <= 4; ++k) {
            events.events.clear();
            RunContext run = context(2, connections);
            events.on_event = [&, k](const RunEvent& event) {
                if (std::holds_alternative<run_event::CrawlingPage>(event) &&
                    static_cast<int>(events.all<run_event::CrawlingPage>().size()) == k)
                    state.closing = true;
            };
            ASSERT_TRUE(prepare_run(run, site.url("/")));
            crawl_run(run);
            events.on_event = nullptr;
            state.closing = false;
            RunContext resumed = context(2, connections);
            ASSERT_TRUE(prepare_resume(resumed, site.url("/"))) << k;
            crawl_run(resumed);
            EXPECT_EQ(sources(), first_levels(2)) << "closed at " << k << ", " << connections;
        }
    }
}

} // namespace
