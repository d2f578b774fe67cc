// Where each URL was found: table link_source beside table url, and the depths the crawl's URL
// set keeps from it.
#include "common/text/charset.h"
#include "crawler/crawl/crawl_urls.h"
#include "store_fixture.h"

using namespace sitecrawler;

namespace {
class LinkSourceTest : public StoreTest {
protected:
    std::vector<std::string> sources() const {
        return raw_rows("SELECT url, source, depth FROM link_source ORDER BY url");
    }
};

TEST_F(LinkSourceTest, TableJoinsASeedDatabaseAtItsFirstOpen) {
    ASSERT_TRUE(raw_rows("SELECT name FROM sqlite_master WHERE name = 'link_source'").empty());
    // This call is what opens the database through the store and so adds the table; the check
    // above must run before it.
    EXPECT_EQ(store().queue().count_pending(), 0);
    EXPECT_EQ(raw_rows("SELECT name FROM sqlite_master WHERE name = 'link_source'"),
              std::vector<std::string>{"link_source"});
}

TEST_F(LinkSourceTest, TheFirstSourceOfAUrlIsKept) {
    const Text page = "http://a.cn/新闻/1.html"_gbk;
    EXPECT_TRUE(store().sources().note(page, {"http://a.cn/", 1}));
    // A second source for the same URL is reported as success although nothing is written: the row
    // keeps depth 1, not 2.
    EXPECT_TRUE(store().sources().note(page, {"http://a.cn/other.html", 2}));
    EXPECT_EQ(store().sources().source_of(page), (LinkSource{"http://a.cn/", 1}));
    EXPECT_EQ(store().sources().source_of("http://a.cn/unknown"), std::nullopt);
    EXPECT_EQ(sources(), std::vector<std::string>{"http://a.cn/新闻/1.html|http://a.cn/|1"});
}

TEST_F(LinkSourceTest, ClearEmptiesThem) {
    store().queue().add_if_new("http://a.cn/", 0);
    store().sources().note("http://a.cn/", {});
    // Guards the last check, which would pass trivially had note stored nothing.
    ASSERT_EQ(sources().size(), 1u);
    EXPECT_TRUE(store().queue().clear());
    EXPECT_TRUE(sources().empty());
}

// start/add_links store each new URL with its source one level below the page; past max_depth
// nothing; a continued crawl reads the depths back.
TEST_F(LinkSourceTest, CrawlUrlsKeepDepthsAcrossAResume) {
    const Text start = "http://a.cn/";
    {
        CrawlUrls urls(store(), 2);
        ASSERT_TRUE(urls.start(start));
        // The page links to itself here; start is already known, so it keeps its empty source and
        // depth 0.
        urls.add_links({"http://a.cn/1", start}, start);
        urls.add_links({"http://a.cn/2"}, "http://a.cn/1");
        // /2 lies at depth 2, so this link would be at 3, past the limit of 2, and is dropped.
        urls.add_links({"http://a.cn/too-deep"}, "http://a.cn/2");
        urls.add_links({"http://a.cn/1"}, "http://a.cn/2"); // known: its first source stays
    }
    EXPECT_EQ(sources(),
              (std::vector<std::string>{"http://a.cn/||0", "http://a.cn/1|http://a.cn/|1",
                                        "http://a.cn/2|http://a.cn/1|2"}));
    // A new object on the same store knows only what the tables hold, so the depths used below
    // must come from link_source.
    CrawlUrls resumed(store(), 2);
    ASSERT_TRUE(resumed.resume());
    // /2 is read back at depth 2, which puts /3 at 3 and drops it; /1 is read back at 1, so /4 is
    // stored at 2.
    resumed.add_links({"http://a.cn/3"}, "http://a.cn/2");
    resumed.add_links({"http://a.cn/4"}, "http://a.cn/1");
    EXPECT_EQ(sources(), (std::vector<std::string>{
                             "http://a.cn/||0", "http://a.cn/1|http://a.cn/|1",
                             "http://a.cn/2|http://a.cn/1|2", "http://a.cn/4|http://a.cn/1|2"}));
    // The start page, /1, /2 and /4: none was marked done, so all four are pending.
    EXPECT_EQ(resumed.pending(), 4);
}

} // namespace
