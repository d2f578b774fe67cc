// The alert of a run against the site's previous run, its JSON document and its delivery to a
// loopback listener.
#include <gtest/gtest.h>

#include <atomic>

#include "common/text/charset.h"
#include "crawler/watch/alert_webhook.h"
#include "crawler/watch/site_alerts.h"
#include "tests/servers/test_server.h"

using namespace sitecrawler;

namespace {
// Every run built here carries these options, so two runs compared in a test differ in their rows
// and times, not in what they checked.
const RunOptions checked{.check_index = true, .check_status = true};

// The finish time is the start with its hour, the two characters at offset 11, set to 23:
// "2027-01-01 01:00:00" gives "2027-01-01 23:00:00".
RunRows run(long long id, const char* started, std::vector<HistoryRow> rows) {
    return {{.id = id,
             .input = "http://a.test/",
             .site_host = "a.test",
             .options = checked,
             .started = started,
             .finished = std::string(started).replace(11, 2, "23")},
            std::move(rows)};
}

// A row with page facts: whether the page said noindex.
HistoryRow row(const char* url, const char* shoulu, int status, bool noindex = false) {
    // Rows hold shoulu in GBK while the literals here are UTF-8, hence the conversion. With
    // inlinks and noindex both set, the row counts as one whose page facts are known.
    return {.url = url,
            .shoulu = utf8_to_gbk(shoulu),
            .zhuangtai = status,
            .noindex = noindex,
            .inlinks = 1};
}

// Each kind: what the previous run had of a page (nothing: the page is new) and what this one has.
TEST(SiteAlerts, OnlyTheChangesThatMatterAreAlerted) {
    const RunRows previous =
        run(1, "2027-01-01 01:00:00",
            {row("/kept", "是", 200), row("/dropped", "是", 200), row("/broken", "是", 200),
             row("/still-broken", "否", 404), row("/hidden", "是", 200),
             row("/always-hidden", "是", 200, true)});
    // Unchanged trouble (/still-broken, /always-hidden) stays out of the alert. /new stands twice
    // with an empty shoulu and is counted once as not indexed; /new-failed, whose query failed, is
    // not counted. /new-missing is indexed but has 410 and noindex, so it lands in two groups.
    const RunRows current =
        run(2, "2027-01-02 01:00:00",
            {row("/kept", "是", 200), row("/dropped", "否", 200), row("/broken", "是", 500),
             row("/still-broken", "否", 404), row("/hidden", "是", 200, true),
             row("/always-hidden", "是", 200, true), row("/new", "", 200), row("/new", "", 200),
             row("/new-failed", "查询失败", 200), row("/new-missing", "是", 410, true)});
    const SiteAlert alert = site_alert(previous, current);
    ASSERT_TRUE(alert.any());
    // The whole text is compared, which also fixes the order of the keys and of the URLs in each
    // group.
    EXPECT_EQ(alert_json(alert),
              R"({"site":"a.test","previous_run":{"started":"2027-01-01 01:00:00",)"
              R"("finished":"2027-01-01 23:00:00"},"run":{"started":"2027-01-02 01:00:00",)"
              R"("finished":"2027-01-02 23:00:00"},"counts":{"newly_not_indexed":1,)"
              R"("no_longer_indexed":1,"new_error_status":2,"new_noindex":2},"urls":{)"
              R"("newly_not_indexed":["/new"],"no_longer_indexed":["/dropped"],)"
              R"("new_error_status":["/broken","/new-missing"],)"
              R"("new_noindex":["/hidden","/new-missing"]}})");
    // A run against itself alerts nothing, though its rows include a 404 and a noindex page.
    EXPECT_FALSE(site_alert(previous, previous).any());
    // Against a run that kept no page facts, no page newly says noindex.
    RunRows without_facts = previous;
    for (HistoryRow& kept : without_facts.rows) {
        kept.noindex.reset();
        kept.inlinks.reset();
    }
    const SiteAlert against_no_facts = site_alert(without_facts, current);
    // Taking the last group relies on new_noindex closing the list, so the kind is checked first.
    // The group is there even with a count of 0.
    EXPECT_EQ(against_no_facts.groups.back().kind, AlertKind::new_noindex);
    EXPECT_EQ(against_no_facts.groups.back().count, 0u);
}

TEST(SiteAlerts, TheCountsAreWholeAndTheUrlsTheFirstHundred) {
    std::vector<HistoryRow> rows;
    // Each URL ends in a quote, a backslash and a newline, the characters JSON must escape.
    for (int i = 0; i < 150; ++i)
        rows.push_back(row(("/p" + std::to_string(i) + "\"\\\n").c_str(), "否", 200));
    const SiteAlert alert =
        site_alert(run(1, "2027-01-01 01:00:00", {}), run(2, "2027-01-02 01:00:00", rows));
    const AlertGroup& group = alert.groups.front();
    EXPECT_EQ(group.count, 150u);
    ASSERT_EQ(group.urls.size(), alert_url_limit);
    // Rows /p0 to /p149 keep their order, so the hundredth is /p99; sorted as text it would come
    // last of the 150.
    EXPECT_EQ(group.urls.back(), "/p99\"\\\n");
    EXPECT_NE(alert_json(alert).find(R"(,"/p99\"\\\u000a"],)"), std::string::npos);
}

class AlertWebhook : public testing::Test {
protected:
    TestServer listener;
    std::atomic<int> failures_left{0};
    InterruptibleWait wait;

    void SetUp() override {
        listener.http().Post("/hook", [this](const httplib::Request&, httplib::Response& response) {
            // The countdown runs on below zero: set to 3, it answers 503 three times, then 204
            // from there on. Tests therefore set it anew before each delivery that should fail.
            response.status = failures_left-- > 0 ? 503 : 204;
        });
        listener.start();
    }
};

TEST_F(AlertWebhook, TheDocumentIsPostedAsJson) {
    const WebhookOutcome sent =
        post_alert(listener.url("/hook"), R"({"site":"a.test"})", WaitRange{0, 0}, wait);
    EXPECT_TRUE(sent.delivered);
    EXPECT_EQ(sent.tries, 1);
    const RecordedRequest request = listener.last_request();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.body, R"({"site":"a.test"})");
}

TEST_F(AlertWebhook, AFailedTryIsRetriedThreeTimes) {
    failures_left = 3;
    EXPECT_TRUE(post_alert(listener.url("/hook"), "{}", WaitRange{0, 0}, wait).delivered);
    // The first delivery made four requests; cleared here, they don't add to the count checked at
    // the end.
    listener.clear_requests();
    failures_left = 4;
    const WebhookOutcome failed = post_alert(listener.url("/hook"), "{}", WaitRange{0, 0}, wait);
    EXPECT_FALSE(failed.delivered);
    EXPECT_EQ(failed.tries, alert_tries);
    EXPECT_EQ(failed.last_status, 503);
    EXPECT_EQ(listener.request_count(), 4u);
}

TEST_F(AlertWebhook, AStopEndsTheRetries) {
    // The wait is interrupted before the call, yet the first try is still made. Its 503 leads to
    // the wait of 60000 ms, which must end at once and with it the tries.
    failures_left = 4;
    wait.interrupt();
    const WebhookOutcome stopped =
        post_alert(listener.url("/hook"), "{}", WaitRange{60000, 60000}, wait);
    EXPECT_EQ(stopped.tries, 1);
    EXPECT_FALSE(stopped.delivered);
}
} // namespace
