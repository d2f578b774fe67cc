// A push against the fake engines on loopback: the calls as sent, the batches, the quota, the
// refusals never counted, and the record that keeps a URL from being pushed twice.
#include <sqlite3.h>

#include <algorithm>

#include "crawler/push/push_messages.h"
#include "crawler/push/push_run.h"
#include "tests/push/push_fixture.h"

using namespace sitecrawler;

namespace {

// Runs pushes through the real run_push and keeps what it reports. The reports of successive
// pushes pile up in one list, so a test that pushes repeatedly clears it before looking at the
// first entry.
class PushRunTest : public PushTest {
protected:
    PushSummary push(const PushPlan& plan) {
        return run_push(store, settings, plan,
                        [this](const BatchReport& batch) { reports.push_back(batch); });
    }
    // Plans anew at each call, so URLs recorded as taken by an earlier push are already left out.
    PushSummary push() { return push(plan()); }

    // Counts the records of all channels together.
    long long taken_records() const {
        return history_number("SELECT count(*) FROM push_record WHERE result = 'taken'");
    }

    static std::vector<std::size_t> sizes(const std::vector<std::vector<std::string>>& batches) {
        std::vector<std::size_t> sizes;
        for (const auto& batch : batches)
            sizes.push_back(batch.size());
        return sizes;
    }

    std::vector<BatchReport> reports;
};

// The indexed page in the middle is skipped, and the body has one URL on each line, the last one
// ended by a newline too. The site is percent-encoded in the query: "://" becomes "%3A%2F%2F".
TEST_F(PushRunTest, SendsTheEligibleURLsAsTheInterfaceTakesThem) {
    record_run();
    add({.url = "http://a.cn/"});
    add({.url = "http://a.cn/in.html", .shoulu = "是"});
    add({.url = "http://a.cn/b.html"});
    const PushSummary summary = push();
    ASSERT_EQ(engine.requests().size(), 1u);
    const RawRequest sent = engine.requests().front();
    EXPECT_EQ(sent.lines().front(), "POST /urls?site=https%3A%2F%2Fwww.a.cn&token=" +
                                        std::string(test_token) + " HTTP/1.1");
    EXPECT_NE(sent.head.find("Content-Type: text/plain\r\n"), std::string::npos);
    EXPECT_EQ(sent.body, "http://a.cn/\nhttp://a.cn/b.html\n");
    ASSERT_EQ(summary.channels.size(), 1u);
    EXPECT_EQ(summary.channels[0].taken, 2);
    EXPECT_EQ(summary.channels[0].remain, 99998);
    EXPECT_FALSE(summary.failed());
    EXPECT_EQ(taken_records(), 2);
}

// 4001 is two full batches and one URL over, so the last batch must hold exactly the last page
// added. Batch numbers count from 1, hence reports[2].number is 3.
TEST_F(PushRunTest, BatchesHoldAtMost2000URLs) {
    record_run();
    const TextList urls = add_eligible(4001);
    push();
    EXPECT_EQ(sizes(engine.batches()), (std::vector<std::size_t>{2000, 2000, 1}));
    EXPECT_EQ(engine.batches()[2].front(), urls.back());
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2].number, 3u);
}

TEST_F(PushRunTest, IndexNowTakesJSONBatchesOf10000) {
    settings.baidu_push_url.clear();
    settings.indexnow_url = engine.indexnow_url();
    settings.indexnow_key = "k\"ey";
    // A hand-made plan needs no rows in the table. It repeats one URL 10001 times, and all of them
    // are sent and counted: run_push does not merge duplicates.
    const PushPlan plan{.host = "a.cn",
                        .channels = {{PushChannel::indexnow, TextList(10001, "http://a.cn/x")}}};
    const PushSummary summary = push(plan);
    EXPECT_EQ(sizes(engine.batches()), (std::vector<std::size_t>{10000, 1}));
    const RawRequest last = engine.requests().back();
    // The quote inside the key must arrive escaped, or the body would not be valid JSON.
    EXPECT_EQ(last.body, R"({"host":"a.cn","key":"k\"ey","urlList":["http://a.cn/x"]})");
    EXPECT_NE(last.head.find("Content-Type: application/json; charset=utf-8\r\n"),
              std::string::npos);
    EXPECT_EQ(summary.channels[0].taken, 10001);
}

// The answer's remaining count ends the push: no call after the one that spent the quota.
TEST_F(PushRunTest, TheQuotaEndsThePush) {
    record_run();
    add_eligible(4500);
    // The first 2000 leave 500. The second batch still goes out whole, 500 of it are taken and the
    // count reaches 0, so taken is 2500. The last 500 URLs are never sent and make up unsent; the
    // 1500 sent but not taken are in neither number.
    engine.set_remain(2500);
    const PushSummary summary = push();
    EXPECT_EQ(sizes(engine.batches()), (std::vector<std::size_t>{2000, 2000}));
    const ChannelOutcome& baidu = summary.channels[0];
    EXPECT_EQ(baidu.taken, 2500);
    EXPECT_EQ(baidu.remain, 0);
    EXPECT_EQ(baidu.unsent, 500);
    EXPECT_TRUE(baidu.quota_ended);
    EXPECT_FALSE(summary.failed());
    EXPECT_NE(push_channel_summary(baidu).find("今日推送配额已用完"_gbk), Text::npos);
}

// Within repush_days nothing goes twice; a record older than that lets the URL go again (the
// records are back-dated instead of waiting).
TEST_F(PushRunTest, NothingIsPushedTwiceWithinRepushDays) {
    record_run();
    add_eligible(3);
    push();
    // The second push below therefore has nothing to send, and the request count stays at 1.
    EXPECT_TRUE(plan().urls.empty());
    push();
    EXPECT_EQ(engine.requests().size(), 1u);

    // The two ages lie on either side of the seven-day limit: p1 and p3 go back eight days and are
    // due again, p2 goes back six and is still held back.
    const Text eight_days_ago = push_time_text(std::time(nullptr) - 8 * 24 * 60 * 60);
    const Text six_days_ago = push_time_text(std::time(nullptr) - 6 * 24 * 60 * 60);
    DatabaseQuery history(folder.path() / "history.mdb");
    // Makes sure there is one record for each page before they are changed.
    ASSERT_EQ(history.number("SELECT count(*) FROM push_record"), 3);
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() / "history.mdb").c_str(), &handle), SQLITE_OK);
    const std::string back_date = "UPDATE push_record SET time = '" + eight_days_ago +
                                  "' WHERE url <> 'http://a.cn/p2.html'; UPDATE push_record SET "
                                  "time = '" +
                                  six_days_ago + "' WHERE url = 'http://a.cn/p2.html'";
    // sqlite3_exec runs both statements of the string, one after the other.
    ASSERT_EQ(sqlite3_exec(handle, back_date.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(handle);
    EXPECT_EQ(plan().urls, (TextList{"http://a.cn/p1.html", "http://a.cn/p3.html"}));
}

// A scripted answer to the first call of a push and the error it must be read as.
struct RefusalCase {
    const char* name;
    RawReply reply;
    PushError error;
};

// Each refusal has its own words, is neither counted nor kept as pushed, ends the channel, and
// names no token. Over quota alone is no failure of the push.
TEST_F(PushRunTest, RefusedBatchesAreNeverCounted) {
    // 2500 pages make two batches, so a channel that went on after the refusal would show up as a
    // second call. The cases can share the pages because a refused batch leaves no taken record:
    // each push plans the same 2500 again.
    record_run();
    add_eligible(2500);
    // Some replies look like success at first. "other site" takes 0 URLs and names one as foreign,
    // "cut short" promises 100 bytes and sends four, and "unreadable" is a 200 with a page instead
    // of the expected answer. "slow" lasts until the fixture's short answer time-out.
    const RefusalCase cases[] = {
        {"bad token", FakePushEngine::error_answer(401, 401, "token is not valid"),
         PushError::bad_token},
        {"site", FakePushEngine::error_answer(400, 400, "site init fail"),
         PushError::site_not_verified},
        {"quota", FakePushEngine::error_answer(400, 400, "over quota"), PushError::over_quota},
        {"other site", FakePushEngine::taken_answer(10, 0, {"http://a.cn/p1.html"}),
         PushError::not_site_urls},
        {"5xx", RawReply::http("503 Service Unavailable", "busy"), PushError::server_error},
        {"slow", RawReply::silent(), PushError::no_answer},
        {"dropped", RawReply::drop(), PushError::no_answer},
        {"cut short", RawReply::send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"re"),
         PushError::no_answer},
        {"unreadable", RawReply::http("200 OK", "<html>ok</html>"), PushError::unreadable_answer},
    };
    std::vector<Text> texts;
    for (const RefusalCase& c : cases) {
        const std::size_t calls = engine.requests().size();
        // push() only appends, so without this reports[0] would still be the first case's batch.
        reports.clear();
        engine.answer_next(c.reply);
        const PushSummary summary = push();
        EXPECT_EQ(engine.requests().size(), calls + 1) << c.name; // the channel ended there
        const ChannelOutcome& baidu = summary.channels[0];
        ASSERT_TRUE(baidu.error) << c.name;
        EXPECT_EQ(baidu.error->error, c.error) << c.name;
        EXPECT_EQ(baidu.taken, 0) << c.name;
        // Together the two numbers account for the refused batch and the one never sent.
        EXPECT_EQ(baidu.failed + baidu.unsent, 2500) << c.name;
        EXPECT_EQ(summary.failed(), c.error != PushError::over_quota) << c.name;
        EXPECT_EQ(taken_records(), 0) << c.name;
        ASSERT_EQ(reports.size(), 1u);
        const Text line = push_batch_line(reports[0], settings);
        EXPECT_EQ(line.find(test_token), Text::npos) << c.name;
        EXPECT_EQ(push_channel_summary(baidu).find(test_token), Text::npos) << c.name;
        texts.push_back(push_error_text(PushChannel::baidu, *baidu.error, settings));
    }
    // Each kind its own words (the two kinds of no answer share theirs).
    std::sort(texts.begin(), texts.end());
    // Nine cases give seven texts, since "slow", "dropped" and "cut short" are all no_answer.
    // Sorting comes first because std::unique drops only neighbouring duplicates.
    EXPECT_EQ(std::unique(texts.begin(), texts.end()) - texts.begin(), 7);
}

// An engine that echoes the token in its message does not get it shown.
TEST_F(PushRunTest, AnEchoedTokenIsNotShown) {
    record_run();
    add_eligible(1);
    // The token comes from the engine's own words here, not from the request, so it must be masked
    // within the quoted message; the "***" shows that the message is still displayed.
    engine.answer_next(FakePushEngine::error_answer(
        400, 400, std::string("token ") + test_token + " is not valid"));
    push();
    ASSERT_EQ(reports.size(), 1u);
    const Text line = push_batch_line(reports[0], settings);
    EXPECT_EQ(line.find(test_token), Text::npos) << line;
    EXPECT_NE(line.find("***"), Text::npos) << line;
}

// A partial refusal: the URLs taken are kept, those named as another site's are not counted.
TEST_F(PushRunTest, URLsRefusedByNameAreKeptApart) {
    record_run();
    add_eligible(2);
    // One URL is taken, 50 remain and p2 is named as foreign. Because something was taken this is
    // no error of the channel, unlike an answer that takes 0. p2 gets no taken record, so the next
    // plan holds it again.
    engine.answer_next(FakePushEngine::taken_answer(50, 1, {"http://a.cn/p2.html"}));
    const PushSummary summary = push();
    EXPECT_EQ(summary.channels[0].taken, 1);
    EXPECT_EQ(summary.channels[0].refused, 1);
    EXPECT_FALSE(summary.failed());
    EXPECT_EQ(plan().urls, TextList{"http://a.cn/p2.html"});
}

} // namespace
