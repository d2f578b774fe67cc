// Which URLs a push sends: those that answer 200, can be indexed and were found not indexed, in
// the table's order, less those each channel took in the last repush_days days.
#include "tests/push/push_fixture.h"

using namespace sitecrawler;

namespace {

// One page judged twice, without and with include_unknown; check_index stands for the option of
// the run that found it.
struct EligibleCase {
    const char* name;
    TestPage page;
    bool check_index;
    bool eligible;
    bool eligible_with_unknown;
};

// An empty shoulu depends on the run: with check_index it counts as not indexed, without it as
// unknown, which is why the same page is eligible in "only other pages shown" but needs
// include_unknown in "index unchecked". A zhuangtai outweighs crawl_status in both directions: 500
// after a crawl's 200 bars the page, 200 after a crawl's 503 admits it.
TEST(PushEligibleTest, OnlyIndexableNotIndexedPagesAnswering200) {
    const EligibleCase cases[] = {
        {"not indexed", {.url = "u"}, true, true, true},
        {"lesser fault", {.url = "u", .diagnosis = "层级过深（6）"}, true, true, true},
        {"indexed", {.url = "u", .shoulu = "是"}, true, false, false},
        {"only other pages shown", {.url = "u", .shoulu = ""}, true, true, true},
        {"query failed", {.url = "u", .shoulu = "查询失败"}, true, false, true},
        {"index unchecked", {.url = "u", .shoulu = ""}, false, false, true},
        {"noindex", {.url = "u", .diagnosis = "noindex（meta）"}, true, false, false},
        {"no diagnosis", {.url = "u", .diagnosis = ""}, true, false, false},
        {"crawl saw 404", {.url = "u", .crawl_status = 404}, true, false, false},
        {"analysis saw 500", {.url = "u", .zhuangtai = 500}, true, false, false},
        {"analysis saw 200 after a 503",
         {.url = "u", .crawl_status = 503, .zhuangtai = 200},
         true,
         true,
         true},
    };
    for (const EligibleCase& c : cases) {
        // Built by hand, so the rule is tested without a database; the texts become GBK, as add
        // stores them.
        const PushRow row{.url = c.page.url,
                          .shoulu = utf8_to_gbk(c.page.shoulu),
                          .zhuangtai = c.page.zhuangtai,
                          .crawl_status = c.page.crawl_status,
                          .diagnosis = utf8_to_gbk(c.page.diagnosis)};
        const RunOptions options{.check_index = c.check_index};
        EXPECT_EQ(is_push_eligible(row, options, false), c.eligible) << c.name;
        EXPECT_EQ(is_push_eligible(row, options, true), c.eligible_with_unknown) << c.name;
    }
}

class PushPlanTest : public PushTest {};

// Of five rows the indexed one and the 404 drop out in both plans. The failed query joins only
// when unknown pages are included, and then at its own place between the two others, not at the
// end.
TEST_F(PushPlanTest, TakesTheEligibleRowsOfTheTableInOrder) {
    record_run();
    add({.url = "http://a.cn/"});
    add({.url = "http://a.cn/in.html", .shoulu = "是"});
    add({.url = "http://a.cn/gone.html", .crawl_status = 404, .diagnosis = "错误页面（404）"});
    add({.url = "http://a.cn/failed.html", .shoulu = "查询失败"});
    add({.url = "http://a.cn/b.html"});
    EXPECT_EQ(plan().urls, (TextList{"http://a.cn/", "http://a.cn/b.html"}));
    EXPECT_EQ(plan(true).urls,
              (TextList{"http://a.cn/", "http://a.cn/failed.html", "http://a.cn/b.html"}));
    EXPECT_EQ(plan().host, "a.cn");
}

TEST_F(PushPlanTest, AnUnfinishedRunIsNotPushed) {
    record_run(true, RecordedPhase::analysing);
    add({.url = "http://a.cn/"});
    // Called directly because plan() expects no refusal.
    const PlanOutcome outcome =
        plan_push(store, channels_ready(settings), 7, false, std::time(nullptr));
    EXPECT_EQ(outcome.refusal, PlanRefusal::run_unfinished);
}

// A URL one channel took is still due on the other.
TEST_F(PushPlanTest, EachChannelLeavesOutWhatItTookWithinRepushDays) {
    record_run();
    add_eligible(2);
    settings.indexnow_url = engine.indexnow_url();
    // An address alone does not make the channel ready; without a key the plan would have one
    // channel.
    settings.indexnow_key = "k";
    const Text now = push_time_text(std::time(nullptr));
    // Only a "taken" record holds a URL back: p1 is left out for baidu, while p2, refused at the
    // same moment, stays due there.
    ASSERT_TRUE(store.pushes().record({{"http://a.cn/p1.html", now, "baidu", "taken"},
                                       {"http://a.cn/p2.html", now, "baidu", "refused"}}));
    const PushPlan planned = plan();
    ASSERT_EQ(planned.channels.size(), 2u);
    EXPECT_EQ(planned.channels[0].urls, TextList{"http://a.cn/p2.html"});
    EXPECT_EQ(planned.channels[1].urls, (TextList{"http://a.cn/p1.html", "http://a.cn/p2.html"}));
    // The plan's own list joins those of its channels, so p1 appears although only the second
    // channel still needs it.
    EXPECT_EQ(planned.urls, (TextList{"http://a.cn/p1.html", "http://a.cn/p2.html"}));
}

} // namespace
