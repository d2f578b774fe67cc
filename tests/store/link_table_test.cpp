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

// A URL's row is its first; a link kept already keeps its first anchor.
TEST_F(LinkTableTest, KeepsEachLinkOfAPageOnceByRowId) {
    add({"http://a.cn/", "http://a.cn/新闻"_gbk});
    store().queue().mark_done("http://a.cn/");
    store().queue().add_if_new("http://a.cn/", 0); // a second row, as a done URL gets one
    EXPECT_EQ(store().links().row_of("http://a.cn/"), 1);
    EXPECT_EQ(store().links().row_of("http://a.cn/新闻"_gbk), 2);
    EXPECT_EQ(store().links().row_of("http://a.cn/none"), std::nullopt);
    EXPECT_TRUE(store().links().note(1, {{2, "新闻"_gbk, true}}));
    EXPECT_TRUE(store().links().note(1, {{2, "again", false}}));
    EXPECT_TRUE(store().links().note(2, {{1, "首页"_gbk}}));
    EXPECT_EQ(links(), (std::vector<std::string>{"1|2|新闻|1", "2|1|首页|0"}));
    EXPECT_TRUE(store().queue().clear());
    EXPECT_TRUE(links().empty());
}

// A page of many links, written several rows a statement: every link once, the first anchor of a
// target kept.
TEST_F(LinkTableTest, APageOfManyLinksKeepsEachOnceInOrder) {
    std::vector<FoundLink> found;
    std::vector<std::string> expected;
    const std::vector<std::string> anchors = [] {
        std::vector<std::string> texts;
        for (int i = 0; i < 40; ++i)
            texts.push_back("链接"_gbk + std::to_string(i));
        return texts;
    }();
    for (int target = 2; target <= 38; ++target) {
        found.push_back({target, anchors[static_cast<std::size_t>(target)], target % 2 == 0});
        expected.push_back("1|" + std::to_string(target) + "|链接" + std::to_string(target) + "|" +
                           (target % 2 == 0 ? "1" : "0"));
    }
    found.insert(found.begin() + 10, {5, "later"}); // among the rows of target 5's statement
    found.push_back({3, "again"});
    EXPECT_TRUE(store().links().note(1, found));
    EXPECT_EQ(links(), expected);
}

TEST_F(LinkTableTest, ProblemLinksAreThoseToRedirectsAndErrors) {
    add({"http://a.cn/", "http://a.cn/b", "http://a.cn/gone", "http://a.cn/moved",
         "http://a.cn/ok"});
    store().results().set_status("http://a.cn/gone", 404);
    store().results().set_status("http://a.cn/moved", 301);
    store().results().set_status("http://a.cn/ok", 200);
    store().links().note(2, {{3, "b's"}});
    store().links().note(1, {{5, "ok"}, {4, "moved", true}, {3, "旧页"_gbk}});
    EXPECT_EQ(
        store().links().problem_links(),
        (std::vector<TextList>{{"http://a.cn/gone", "404", "http://a.cn/", "旧页"_gbk, ""},
                               {"http://a.cn/gone", "404", "http://a.cn/b", "b's", ""},
                               {"http://a.cn/moved", "301", "http://a.cn/", "moved", "nofollow"}}));
}

// The crawl's own answer tells a broken link, whether or not the status was checked; the first
// links are listed and all of them counted.
TEST_F(LinkTableTest, BrokenLinksAreThoseToPagesThatAnsweredAnError) {
    add({"http://a.cn/", "http://a.cn/b", "http://a.cn/gone", "http://a.cn/moved",
         "http://a.cn/fails"});
    const std::pair<const char*, long> answers[] = {{"http://a.cn/", 200},
                                                    {"http://a.cn/b", 200},
                                                    {"http://a.cn/gone", 404},
                                                    {"http://a.cn/moved", 301},
                                                    {"http://a.cn/fails", 503}};
    for (const auto& [url, status] : answers) {
        PageFacts facts;
        facts.status = status;
        ASSERT_TRUE(store().facts().record(url, facts));
    }
    store().links().note(2, {{3, "b's"}, {5, "<失败>"_gbk}});
    store().links().note(1, {{4, "moved"}, {3, "旧页"_gbk}});
    const std::optional<BrokenLinks> all = store().links().broken_links(10);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->first, (std::vector<BrokenLink>{
                              {"http://a.cn/gone", 404, "http://a.cn/", "旧页"_gbk},
                              {"http://a.cn/gone", 404, "http://a.cn/b", "b's"},
                              {"http://a.cn/fails", 503, "http://a.cn/b", "<失败>"_gbk},
                          }));
    EXPECT_EQ(all->links, 3);
    EXPECT_EQ(all->targets, 2);
    const std::optional<BrokenLinks> first = store().links().broken_links(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first.size(), 1u);
    EXPECT_EQ(first->links, 3);
}

} // namespace
