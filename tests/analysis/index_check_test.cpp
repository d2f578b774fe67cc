#include "crawler/analysis/index_check.h"

#include "crawler/analysis/search_query.h"
#include "tests/analysis/analysis_fixture.h"

using namespace sitecrawler;

using namespace engine_pages;

namespace {
const Text site_url = "http://www.example.com:8080/news/a.html";
} // namespace

class IndexCheckTest : public AnalysisTest {};

TEST_F(IndexCheckTest, ReadsTheBlocksThatShowTheSiteHost) {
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
         {ordinary_block("www.example.com/b.html", "2024-1-1"),
          ordinary_block("www.example.com/news/a.html", "2024-5-3")},
         "是"_gbk,
         "2024-5-3"},
        {"other hosts only", {ordinary_block("www.other.com/x.html", "2024-1-1")}, "", ""},
        {"the host is compared with its case",
         {ordinary_block("WWW.EXAMPLE.COM/news/a.html", "2024-1-1")},
         "",
         ""},
        {"no block at all", {}, "否"_gbk, ""},
    };
    for (const auto& c : cases) {
        engine.answer_index(site_url, results_page(c.blocks));
        const IndexResult result = check_index(run, site_url);
        EXPECT_EQ(result.shoulu, c.shoulu) << c.name;
        EXPECT_EQ(result.kuaizhao, c.kuaizhao) << c.name;
    }
}

TEST_F(IndexCheckTest, SendsTheUrlPercentEncoded) {
    check_index(run, site_url);
    EXPECT_EQ(engine.server().last_request().target, "/s?wd=" + url_percent_encode(site_url));
    EXPECT_EQ(engine.index_queries(), std::vector<std::string>{site_url});
}

TEST_F(IndexCheckTest, AVerificationPageOrNoAnswerGivesNotIndexed) {
    engine.answer_index(site_url, verification_page());
    EXPECT_EQ(check_index(run, site_url).shoulu, "否"_gbk);
    EXPECT_TRUE(events.notices.empty());

    run.settings.search_results_page = "http://127.0.0.1:1";
    EXPECT_EQ(check_index(run, site_url).shoulu, "否"_gbk);
}

TEST_F(IndexCheckTest, WaitsAfterEveryCheckAlsoAfterAFailure) {
    // The wait draws its length from run.random: one draw per check.
    run.settings.index_wait = {0, 1};
    run.settings.search_results_page = "http://127.0.0.1:1";
    std::mt19937 expected = run.random;
    check_index(run, site_url);
    check_index(run, site_url);
    run.settings.index_wait.pick(expected);
    run.settings.index_wait.pick(expected);
    EXPECT_EQ(run.random, expected);
}

class RedirectingHostTest : public IndexCheckTest {
protected:
    const Text post = "http://weibo.com/1234/AbCd";
};

TEST_F(RedirectingHostTest, CountsOnlyTheBlockWhoseLinkLeadsToTheUrl) {
    engine.answer_index(
        post,
        results_page({redirecting_block("2024-5-3", engine.redirect_link("http://weibo.com/1/x")),
                      redirecting_block("2024-6-1", engine.redirect_link(post)),
                      redirecting_block("2024-7-1", engine.redirect_link(post + "0"))}));
    const IndexResult result = check_index(run, post);
    EXPECT_EQ(result.shoulu, "是"_gbk);
    EXPECT_EQ(result.kuaizhao, "2024-6-1");
}

TEST_F(RedirectingHostTest, BlocksLeadingElsewhereGiveEmpty) {
    engine.answer_index(post, results_page({redirecting_block(
                                  "2024-5-3", engine.redirect_link("http://weibo.com/1/x"))}));
    const IndexResult result = check_index(run, post);
    EXPECT_EQ(result.shoulu, "");
    EXPECT_EQ(result.kuaizhao, "");
}

TEST_F(RedirectingHostTest, OrdinaryBlocksDoNotCountForTheRedirectingHost) {
    engine.answer_index(post, results_page({ordinary_block("weibo.com/1234/AbCd", "2024-5-3")}));
    EXPECT_EQ(check_index(run, post).shoulu, "否"_gbk);
}

TEST_F(RedirectingHostTest, TheHostIsASetting) {
    run.settings.redirecting_results_host = "microblog.test";
    engine.answer_index(post, results_page({ordinary_block("weibo.com/1234/AbCd", "2024-5-3")}));
    EXPECT_EQ(check_index(run, post).shoulu, "是"_gbk);
}
