// The crawl records each fetched page's facts in table page_facts: redirect hops and loops, the
// robots directives, canonical, robots.txt read but not obeyed, sitemap listing and orphans, depth
// and inlinks; with one connection or several. Setting page_facts 0 records none.
#include <gtest/gtest.h>

#include "crawler/crawl/crawl_driver.h"
#include "crawler/store/url_store.h"
#include "tests/servers/test_server.h"
#include "tests/support/database_query.h"
#include "tests/support/fake_run_events.h"
#include "tests/support/program_folder.h"

using namespace sitecrawler;

namespace {
// Serves a small site in which each page shows one fact, crawls it into a database in a temporary
// program folder and reads the facts back by path.
class PageFactsCrawl : public testing::Test {
protected:
    PageFactsCrawl() {
        // "/r2", "/r3" and "/loop2" are reached through redirects alone, and "/orphan" is linked
        // nowhere, so the sitemap is the one way to it.
        page("/", R"(<a href="/r1">r</a> <a href="/loop1">l</a> <a href="/noindex">n</a>
                     <a href="/none">x</a> <a href="/mixed">m</a> <a href="/self">s</a>
                     <a href="/elsewhere">e</a> <a href="/private/p">p</a> <a href="/final">f</a>)");
        // Each step has another status, so a hop recorded with its neighbour's status would show.
        redirect("/r1", "/r2", 301);
        redirect("/r2", "/r3", 302);
        redirect("/r3", "/final", 307);
        redirect("/loop1", "/loop2", 301);
        redirect("/loop2", "/loop1", 301);
        page("/final", "<title>Final</title><h1>a</h1><h1>b</h1>");
        page("/noindex", R"(<meta name="robots" content="noindex">)", "noindex");
        page("/none", R"(<meta name="baiduspider" content="none">)");
        // Meta and header give different directives here, so a mix-up of the two sources cannot
        // pass unseen.
        page("/mixed", R"(<META name="ROBOTS" content="NoFollow">)", "NoIndex");
        page("/self", R"(<link rel="canonical" href="/self"> <a href="/final">f</a>
                         <a href="/self">me</a>)");
        page("/elsewhere", R"(<link rel="canonical" href="/final">)");
        page("/private/p", "private");
        page("/orphan", "listed only");
        page("/robots.txt", "User-agent: *\nDisallow: /private/\n");
        // The addresses are put together when the request arrives, after the server has started.
        server.http().Get("/sitemap.xml", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("<urlset><url><loc>" + server.url("/orphan") +
                                "</loc></url><url><loc>" + server.url("/self") +
                                "</loc></url></urlset>",
                            "application/xml");
        });
        server.start();
    }

    void page(const std::string& path, const std::string& body, const std::string& robots = "") {
        // The handler runs long after this call has returned, so it holds copies of the body and
        // the header value.
        server.http().Get(path, [body, robots](const httplib::Request&, httplib::Response& res) {
            if (!robots.empty())
                res.set_header("X-Robots-Tag", robots);
            res.set_content(body, "text/html");
        });
    }
    void redirect(const std::string& path, const std::string& target, int status) {
        server.http().Get(path,
                          [this, target, status](const httplib::Request&, httplib::Response& res) {
                              res.set_redirect(server.url(target), status);
                          });
    }

    // Both rounds of a test write to the same folder; prepare_run starts the crawl over, so the
    // checks see the latest run.
    void crawl(int connections, bool facts) {
        RunContext run{.events = events, .state = state, .program_dir = folder.dir()};
        run.settings.link_retry_wait = {0, 0};
        run.settings.crawl.connections = connections;
        // Sitemaps follow the same switch because looking for them reads robots.txt too, which
        // would spoil the check that no one asks for it.
        run.settings.crawl.use_sitemaps = facts;
        run.settings.crawl.page_facts = facts;
        // The capitals differ from the body of "/orphan" on purpose: the phrase is matched in any
        // case.
        run.settings.diagnosis.soft_404_pattern = "LISTED only";
        ASSERT_TRUE(prepare_run(run, server.url("/")));
        crawl_run(run);
    }

    // A page without facts fails the test with its path and gives empty facts, so the checks after
    // it still run.
    PageFacts facts(const std::string& path) {
        std::optional<PageFacts> found =
            UrlStore(folder.database()).facts().facts_of(server.url(path));
        EXPECT_TRUE(found) << path;
        return found.value_or(PageFacts{});
    }

    ProgramFolder folder;
    TestServer server;
    FakeRunEvents events;
    RunState state;
};

TEST_F(PageFactsCrawl, RecordsEachPagesFacts) {
    for (int connections : {1, 3}) {
        SCOPED_TRACE(connections);
        crawl(connections, true);
        // Equal counts mean that each stored URL got its facts, the orphan and the loop included.
        EXPECT_EQ(DatabaseQuery(folder.database()).number("select count(*) from page_facts"),
                  DatabaseQuery(folder.database()).number("select count(*) from url"));

        const PageFacts chain = facts("/r1");
        EXPECT_EQ(chain.status, 200);
        // A hop pairs the redirect's status with the address it led to, so the first one names
        // "/r2", not "/r1". The page's own status is that of the last answer, 200.
        EXPECT_EQ(chain.hops, (std::vector<PageHop>{{301, server.url("/r2")},
                                                    {302, server.url("/r3")},
                                                    {307, server.url("/final")}}));
        EXPECT_FALSE(chain.redirect_loop);
        EXPECT_EQ(chain.final_url, server.url("/final"));
        EXPECT_EQ(chain.title, "Final");
        EXPECT_EQ(chain.h1_count, 2);

        const PageFacts loop = facts("/loop1");
        EXPECT_EQ(loop.status, 301);
        EXPECT_TRUE(loop.redirect_loop);
        // "/loop1" leads to "/loop2", which points back to an address already asked for. That
        // second redirect is not followed, so one hop is kept and the status stays 301.
        EXPECT_EQ(loop.hops, (std::vector<PageHop>{{301, server.url("/loop2")}}));

        const PageFacts noindex = facts("/noindex");
        EXPECT_TRUE(noindex.noindex_meta && noindex.noindex_header);
        EXPECT_FALSE(noindex.nofollow_meta || noindex.nofollow_header);
        // "none" stands for noindex and nofollow together, and a meta tag named baiduspider counts
        // like one named robots.
        const PageFacts none = facts("/none");
        EXPECT_TRUE(none.noindex_meta && none.nofollow_meta);
        const PageFacts mixed = facts("/mixed");
        EXPECT_TRUE(mixed.nofollow_meta && mixed.noindex_header);
        EXPECT_FALSE(mixed.noindex_meta || mixed.nofollow_header);

        EXPECT_EQ(facts("/self").canonical, server.url("/self"));
        EXPECT_EQ(facts("/elsewhere").canonical, server.url("/final"));
        EXPECT_EQ(facts("/").canonical, "");

        // robots.txt not obeyed: the page is fetched, its disallowing recorded
        EXPECT_TRUE(facts("/private/p").robots_disallowed);
        EXPECT_FALSE(facts("/final").robots_disallowed);

        // An orphan is listed in the sitemap and linked by no page, hence the zero inlinks;
        // "/self" is listed as well but has a link from "/".
        const PageFacts orphan = facts("/orphan");
        EXPECT_TRUE(orphan.in_sitemap && orphan.orphan);
        EXPECT_TRUE(orphan.missing_phrase); // the run's soft_404_pattern
        EXPECT_FALSE(facts("/final").missing_phrase);
        EXPECT_EQ(orphan.inlinks, 0);
        const PageFacts self = facts("/self");
        EXPECT_TRUE(self.in_sitemap);
        EXPECT_FALSE(self.orphan);
        EXPECT_EQ(self.inlinks, 1); // "/", fetched twice, counts once; its own link not at all
        // "/", "/self" and the canonical link of "/elsewhere", an href as any other
        EXPECT_EQ(facts("/final").inlinks, 3);
        EXPECT_FALSE(facts("/final").in_sitemap);

        EXPECT_EQ(facts("/").depth, 0);
        // The start page links "/final" directly, so its depth is 1 although the redirect chain
        // from "/r1" ends there too.
        EXPECT_EQ(facts("/final").depth, 1);
        EXPECT_EQ(facts("/").status, 200);
        EXPECT_EQ(facts("/").content_type, "text/html");
        EXPECT_GT(facts("/").body_bytes, 0);
        // On a local server both times can fall into the same millisecond, so equal values must
        // pass.
        EXPECT_GE(facts("/").total_ms, facts("/").first_byte_ms);
    }
}

// Off, nothing is recorded and robots.txt is not asked for.
TEST_F(PageFactsCrawl, PageFactsOffRecordsNoneAndAsksNoRobotsTxt) {
    crawl(1, false);
    EXPECT_EQ(DatabaseQuery(folder.database()).number("select count(*) from page_facts"), 0);
    // More than one URL shows that the crawl did follow links, so the zero above does not come
    // from an empty run.
    EXPECT_GT(DatabaseQuery(folder.database()).number("select count(*) from url"), 1);
    for (const RecordedRequest& request : server.requests())
        EXPECT_NE(request.target, "/robots.txt");
}

// robots.txt is read once a run, for the page facts and the sitemaps alike.
TEST_F(PageFactsCrawl, RobotsTxtIsReadOnceARun) {
    // Three connections give several pages the chance to ask for robots.txt at once; the count
    // must still be one.
    crawl(3, true);
    std::size_t robots = 0;
    for (const RecordedRequest& request : server.requests())
        robots += request.target == "/robots.txt" ? 1 : 0;
    EXPECT_EQ(robots, 1u);
}
} // namespace
