// Every link between the run's URLs: table link beside table url, as row ids, and the links to
// the URLs that answered a redirect or an error.
#include "common/text/charset.h"
#include "store_fixture.h"

using namespace sitecrawler;

namespace {
class LinkTableTest : public StoreTest {
protected:
    void add(const TextList& urls) {
        for (const Text& url : urls)
            store().queue().add_if_new(url, 0);
    }
    std::vector<std::string> links() const {
        return raw_rows(
            "SELECT source, target, anchor, nofollow FROM link ORDER BY source, target");
    }
};

TEST_F(LinkTableTest, TableJoinsASeedDatabaseAtItsFirstOpen) {
    ASSERT_TRUE(raw_rows("SELECT name FROM sqlite_master WHERE name = 'link'").empty());
    EXPECT_EQ(store().queue().count_pending(), 0);
    EXPECT_EQ(raw_rows("SELECT name FROM sqlite_master WHERE name = 'link'"),
              std::vector<std::string>{"link"});
}

// Only links to a URL of the table are kept, by row id; a link kept already keeps its anchor.
TEST_F(LinkTableTest, KeepsEachLinkOfAPageOnceByRowId) {
    add({"http://a.cn/", "http://a.cn/新闻"_gbk});
    EXPECT_TRUE(store().links().note(
        "http://a.cn/", {{"http://a.cn/新闻"_gbk, "新闻"_gbk, true}, {"http://a.cn/none", "x"}}));
    EXPECT_TRUE(store().links().note("http://a.cn/", {{"http://a.cn/新闻"_gbk, "again", false}}));
    EXPECT_TRUE(store().links().note("http://a.cn/新闻"_gbk, {{"http://a.cn/", "首页"_gbk}}));
    EXPECT_TRUE(store().links().note("http://a.cn/unknown", {{"http://a.cn/", "x"}}));
    EXPECT_EQ(links(), (std::vector<std::string>{"1|2|新闻|1", "2|1|首页|0"}));
    EXPECT_TRUE(store().queue().clear());
    EXPECT_TRUE(links().empty());
}

TEST_F(LinkTableTest, ProblemLinksAreThoseToRedirectsAndErrors) {
    add({"http://a.cn/", "http://a.cn/b", "http://a.cn/gone", "http://a.cn/moved",
         "http://a.cn/ok"});
    store().results().set_status("http://a.cn/gone", 404);
    store().results().set_status("http://a.cn/moved", 301);
    store().results().set_status("http://a.cn/ok", 200);
    store().links().note("http://a.cn/b", {{"http://a.cn/gone", "b's"}});
    store().links().note("http://a.cn/", {{"http://a.cn/ok", "ok"},
                                          {"http://a.cn/moved", "moved", true},
                                          {"http://a.cn/gone", "旧页"_gbk}});
    EXPECT_EQ(
        store().links().problem_links(),
        (std::vector<TextList>{{"http://a.cn/gone", "404", "http://a.cn/", "旧页"_gbk, ""},
                               {"http://a.cn/gone", "404", "http://a.cn/b", "b's", ""},
                               {"http://a.cn/moved", "301", "http://a.cn/", "moved", "nofollow"}}));
}

} // namespace
