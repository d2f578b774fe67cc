/*
 * Runs check_index against scripted result pages and checks which result block counts as a hit for
 * a URL. Each test gives the fake engine a page for the query, calls check_index with the
 * fixture's search, and compares shoulu and kuaizhao. Three outcomes are kept apart: "是" when a
 * block matches, an empty text when there are blocks but all show something else, and "否" when the
 * page has no block that counts at all. For weibo.com a block is matched by the address its link
 * leads to, not by the address it shows.
 */
#include "crawler/analysis/index_check.h"

#include "crawler/engine/search_query.h"
#include "tests/analysis/analysis_fixture.h"

using namespace sitecrawler;

using namespace engine_pages;

namespace {
const Text site_url = "http://www.example.com:8080/news/a.html";
} // namespace

class IndexCheckTest : public AnalysisTest {};

// The blocks are read to the end and the last hit gives the date, while a block of another page
// neither adds a hit nor clears an earlier one.
TEST_F(IndexCheckTest, ReadsTheBlocksThatShowThePage) {
    run.settings.reuse_answers = false; // the same query, another answer each case
    const struct {
        const char* name;
        std::vector<std::string> blocks;
        Text shoulu;
        Text kuaizhao;
    } cases[] = {
        {"only the second block is ours",
         {ordinary_block("www.other.com/x.html", "2024-1-1"),
          ordinary_block("www.example.com/news/a.html", "2024-5-3")},
         "是"_gbk,
         "2024-5-3"},
        {"a later block of another host keeps the hit",
         {ordinary_block("www.example.com/news/a.html", gbk("2024年5月3日")),
          ordinary_block("www.other.com/x.html", "2024-1-1")},
         "是"_gbk,
         gbk("2024年5月3日")},
        {"a later hit overwrites an earlier one",
         {ordinary_block("example.com/news/a.html", "2024-1-1"),
          ordinary_block("www.example.com/news/a.html", "2024-5-3")},
         "是"_gbk,
         "2024-5-3"},
        {"other hosts only", {ordinary_block("www.other.com/x.html", "2024-1-1")}, "", ""},
        {"other pages of the host only",
         {ordinary_block("www.example.com/b.html", "2024-1-1"),
          ordinary_block("www.example.com/", "2024-1-2")},
         "",
         ""},
        {"no block at all", {}, "否"_gbk, ""},
    };
    for (const auto& c : cases) {
        engine.answer_index(site_url, results_page(c.blocks));
        const IndexResult result = check_index(search, site_url);
        EXPECT_EQ(result.shoulu, c.shoulu) << c.name;
        EXPECT_EQ(result.kuaizhao, c.kuaizhao) << c.name;
    }
}

TEST_F(IndexCheckTest, AnAddressFoundNowhereIsNotIndexed) {
    engine.answer_index(site_url, no_results_page(site_url));
    const IndexResult result = check_index(search, site_url);
    EXPECT_EQ(result.shoulu, "否"_gbk);
    EXPECT_EQ(result.kuaizhao, "");
    // A single query shows that the no-results page was accepted as an answer the first time.
    EXPECT_EQ(engine.index_queries().size(), 1u);
}

TEST_F(IndexCheckTest, SendsTheUrlPercentEncoded) {
    engine.answer_index_default(results_page({}));
    check_index(search, site_url);
    // The raw request target is compared here, so the encoding of the colons and slashes is
    // covered too.
    EXPECT_EQ(engine.server().last_request().target, "/s?wd=" + url_percent_encode(site_url));
    EXPECT_EQ(engine.index_queries(), std::vector<std::string>{site_url});
}

class RedirectingHostTest : public IndexCheckTest {
protected:
    const Text post = "http://weibo.com/1234/AbCd";
};

TEST_F(RedirectingHostTest, CountsOnlyTheBlockWhoseLinkLeadsToTheUrl) {
    // The third link is the post's address with a "0" appended. A comparison by prefix would
    // accept it, and as the later hit it would turn the date into 2024-7-1.
    engine.answer_index(
        post,
        results_page({redirecting_block("2024-5-3", engine.redirect_link("http://weibo.com/1/x")),
                      redirecting_block("2024-6-1", engine.redirect_link(post)),
                      redirecting_block("2024-7-1", engine.redirect_link(post + "0"))}));
    const IndexResult result = check_index(search, post);
    EXPECT_EQ(result.shoulu, "是"_gbk);
    EXPECT_EQ(result.kuaizhao, "2024-6-1");
}

TEST_F(RedirectingHostTest, BlocksLeadingElsewhereGiveEmpty) {
    engine.answer_index(post, results_page({redirecting_block(
                                  "2024-5-3", engine.redirect_link("http://weibo.com/1/x"))}));
    const IndexResult result = check_index(search, post);
    // Empty and not "否": the page did have blocks of the kind that counts for this host, only none
    // of them led to the post.
    EXPECT_EQ(result.shoulu, "");
    EXPECT_EQ(result.kuaizhao, "");
}

TEST_F(RedirectingHostTest, OrdinaryBlocksDoNotCountForTheRedirectingHost) {
    // The shown address fits the post, but a block of this form is not counted for the redirecting
    // host, so the page reads as one without blocks.
    engine.answer_index(post, results_page({ordinary_block("weibo.com/1234/AbCd", "2024-5-3")}));
    EXPECT_EQ(check_index(search, post).shoulu, "否"_gbk);
}

TEST_F(RedirectingHostTest, TheHostIsASetting) {
    // With another host in the setting, weibo.com is matched by the shown address like any site,
    // so the block that gave "否" in the test before now gives "是".
    run.settings.engine.redirecting_results_host = "microblog.test";
    engine.answer_index(post, results_page({ordinary_block("weibo.com/1234/AbCd", "2024-5-3")}));
    EXPECT_EQ(check_index(search, post).shoulu, "是"_gbk);
}
