// What each event of a run changes on the window's controls, and the captions of the phases: the
// one place where the run's texts are worded.
#include <gtest/gtest.h>

#include <ctime>

#include "common/text/charset.h"
#include "crawler/app/run_captions.h"

using namespace sitecrawler;

namespace {
using Kind = ControlChange::Kind;

// A change as "control=text", "control+=text" or "control:on"/"control:off" (UTF-8).
std::string shown(const ControlChange& change) {
    const std::string control(change.control);
    switch (change.kind) {
    case Kind::set_text:
        return control + "=" + gbk_to_utf8(change.text);
    case Kind::append_text:
        return control + "+=" + gbk_to_utf8(change.text);
    // Leaves the switch instead of returning, so that the return after it ends the function for
    // this kind; change.text plays no part here.
    case Kind::set_enabled:
        break;
    }
    return control + (change.enabled ? ":on" : ":off");
}

// The changes keep the order in which control_changes gives them, so a comparison with the result
// checks the order too. An event that touches no control gives an empty vector.
std::vector<std::string> shown(const RunEvent& event) {
    std::vector<std::string> changes;
    for (const ControlChange& change : control_changes(event))
        changes.push_back(shown(change));
    return changes;
}

// The fixed part of the change a RowAnalysed event makes; a case adds the percentage to it, as in
// progress + "33.33%". The two literals join into one string, with no break between them.
const std::string progress =
    "标签_线程停止提示=正在对采集到的url进行分析收录、快照、采集文章、原创度等，需要耐心等待一下。"
    "分析进度：";

// Today at hh:mm local time, in milliseconds since the epoch.
long long local_time_ms(int hours, int minutes) {
    // Today's date comes from the clock and only the time of day is replaced, so the result is
    // right in whatever time zone the test runs.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = hours;
    local.tm_min = minutes;
    // Half a minute past, so the caption has to drop the seconds: 21:07:30 must read 21:07, and
    // rounding up would give 21:08.
    local.tm_sec = 30;
    // mktime reads the fields as local time, the reverse of localtime_r above. The cast comes
    // before the multiplication, so the milliseconds are computed as long long whatever the width
    // of time_t.
    return static_cast<long long>(std::mktime(&local)) * 1000;
}

// One event and what it must do to the controls, in order and in the notation of shown(). An empty
// list of changes states that the event leaves the controls alone.
struct EventCase {
    const char* what;
    RunEvent event;
    std::vector<std::string> changes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EventCase. It puts the case's name in the test output; without it the object would be printed as
// raw bytes.
void PrintTo(const EventCase& c, std::ostream* out) {
    *out << c.what;
}

class EventChangesTest : public ::testing::TestWithParam<EventCase> {};

// Runs once for each EventCase listed below. Durations go in as milliseconds and come out in
// words: 65000 is 1分5秒 and 3723000 is 1小时2分3秒. The pace is scaled to an hour: 120 queries in
// 1800000 ms, half an hour, read as 240.
TEST_P(EventChangesTest, ChangeTheControlsAsTheWindowShowsThem) {
    // Whole vectors are compared, so a missing, additional or reordered change fails the case.
    EXPECT_EQ(shown(GetParam().event), GetParam().changes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(RunCaptions, EventChangesTest, ::testing::Values(
    EventCase{"page", run_event::CrawlingPage{"http://a.test/"},
              {"标签_正在采集=正在采集：http://a.test/"}},
    EventCase{"pending", run_event::PendingCount{1}, {"标签_待采集=未采集url库存：1"}},
    EventCase{"links", run_event::LinksFound{{"http://a.test/b", "http://a.test/c"}},
              {"编辑框_采集进度+=http://a.test/b\r\nhttp://a.test/c\r\n"}},
    EventCase{"crawl ended", run_event::CrawlEnded{RunEnd::stopped},
              {"按钮_开始采集:on", "按钮_开始采集=正在执行url分析..", "标签_待采集=",
               "标签_正在采集="}},
    EventCase{"database failed", run_event::DatabaseFailed{},
              {"标签_线程停止提示=数据库无法打开，采集已停止！"}},
    EventCase{"disk full", run_event::DatabaseFailed{true},
              {"标签_线程停止提示=磁盘已满，数据库无法写入，采集已停止！"}},
    EventCase{"analysing", run_event::AnalysingUrl{"http://a.test/"},
              {"编辑框_采集进度+=正在分析http://a.test/\r\n"}},
    EventCase{"collected", run_event::ArticleCollected{"甲"_gbk, std::nullopt, false},
              {"编辑框_采集进度+=已采集文章：甲\r\n"}},
    EventCase{"collected, originality", run_event::ArticleCollected{"甲"_gbk, "0.3333", false},
              {"编辑框_采集进度+=已采集文章：甲，原创度=0.3333\r\n"}},
    EventCase{"not indexed", run_event::ArticleCollected{"乙"_gbk, std::nullopt, true},
              {"编辑框_采集进度+=已采集未收录文章：乙\r\n"}},
    EventCase{"not indexed, originality", run_event::ArticleCollected{"乙"_gbk, "1", true},
              {"编辑框_采集进度+=已采集未收录文章：乙，原创度1\r\n"}},
    EventCase{"retry", run_event::VerificationRetry{2, 120000},
              {"编辑框_采集进度+=百度验证码尚未解除，2分0秒后第2次重新查询\r\n"}},
    EventCase{"progress line", run_event::AnalysisProgress{20, 250, 63, 1, 65000, 3723000},
              {"编辑框_采集进度+=分析进度：20/250，已查询百度63次，验证码暂停1次，"
               "已用时1分5秒，预计还需1小时2分3秒\r\n"}},
    EventCase{"query totals", run_event::QueryTotals{63, 7, true},
              {"编辑框_采集进度+=共查询百度63次，重复的查询省去7次\r\n"}},
    EventCase{"query totals, progress not shown", run_event::QueryTotals{63, 7, false}, {}},
    EventCase{"budget wait", run_event::QueryBudgetWait{local_time_ms(21, 7)},
              {"标签_线程停止提示=查询已达上限，21:07继续"}},
    EventCase{"pace", run_event::QueryPace{120, 2, 1800000, 4.0, true},
              {"编辑框_采集进度+=每小时查询百度240次，验证码2次，查询间隔为设定的4.0倍\r\n"}},
    EventCase{"pace, progress not shown", run_event::QueryPace{120, 2, 1800000, 1.8, false}, {}},
    EventCase{"cookie file ignored",
              run_event::CookieFileProblem{"/d/engine-cookies.txt", "line 1 is not a cookie"},
              {"编辑框_采集进度+=搜索引擎的cookie文件无法使用，已忽略并重新开始会话："
               "/d/engine-cookies.txt（line 1 is not a cookie）\r\n"}},
    EventCase{"cookie file unwritten", run_event::CookieFileProblem{"/d/engine-cookies.txt", ""},
              {"编辑框_采集进度+=搜索引擎的cookie文件无法写入，会话不会保留到下次："
               "/d/engine-cookies.txt\r\n"}},
    EventCase{"row", run_event::RowAnalysed{1, 3, "33.33%"}, {progress + "33.33%"}},
    EventCase{"last row", run_event::RowAnalysed{3, 3, "100%"}, {progress + "100%"}},
    EventCase{"run ended", run_event::RunEnded{RunEnd::finished}, {"按钮_开始采集:on"}},
    EventCase{"run ended, database failed", run_event::RunEnded{RunEnd::database_failed},
              {"标签_线程停止提示=数据库无法打开，采集已停止！", "按钮_开始采集:on"}},
    EventCase{"run ended, analysis stopped", run_event::RunEnded{RunEnd::analysis_stopped},
              {"编辑框_采集进度+=分析已停止，再次开始采集同一网址时可以继续\r\n",
               "按钮_开始采集:on"}},
    EventCase{"run ended, disk full", run_event::RunEnded{RunEnd::database_failed, true},
              {"标签_线程停止提示=磁盘已满，数据库无法写入，采集已停止！", "按钮_开始采集:on"}},
    EventCase{"list", run_event::ResultList{{"序号"_gbk}, {50}, {}}, {}},
    EventCase{"notice", run_event::UserNotice{Notice::verification_page}, {}},
    EventCase{"address", run_event::OpenAddress{"http://a.test/"}, {}},
    EventCase{"unwritten", run_event::UnwrittenArticles{{"/p/a.txt"}}, {}},
    EventCase{"history unwritten",
              run_event::HistoryUnwritten{"/p/history.mdb", "disk I/O error (No space left on device)"},
              {"编辑框_采集进度+=历史记录无法写入，本次采集未记入历史：/p/history.mdb（disk I/O error "
               "(No space left on device)）\r\n"}}));
// clang-format on

TEST(RunCaptions, EachPhaseHasItsButtonCaptionAndStopHint) {
    // The expected texts are UTF-8, as this source is, hence the conversion from GBK in the loop.
    // An empty hint means that the phase has no text to show there.
    struct Case {
        RunPhase phase;
        const char* caption;
        const char* hint;
    };
    for (const Case& c : {
             Case{RunPhase::idle, "开始采集", ""},
             Case{RunPhase::crawling, "停止采集", ""},
             Case{RunPhase::stopping, "正在停止采集...",
                  "正在对采集到的url进行分析收录、快照、采集文章、原创度等，需要耐心等待一下"},
             Case{RunPhase::closing, "正在强制停止", "强制停止线程需要耐心等待一下"},
             Case{RunPhase::analysing, "正在执行url分析..", ""},
         }) {
        // EXPECT rather than ASSERT, so a wrong caption in one phase does not keep the later
        // phases from being checked.
        EXPECT_EQ(gbk_to_utf8(button_caption(c.phase)), c.caption);
        // The hint of the stopping phase is the opening of the progress text above, without its
        // final "。" and the "分析进度：" that follows.
        EXPECT_EQ(gbk_to_utf8(stop_hint(c.phase)), c.hint);
    }
}

TEST(RunCaptions, TheVerificationNoticeTellsWhatToDo) {
    const UserMessage message = notice_message(Notice::verification_page);
    // Here the expected literals are turned into GBK and compared with the message as it is, the
    // other way round from the tests above.
    EXPECT_EQ(message.title, "友情提示"_gbk);
    EXPECT_EQ(
        message.text,
        "百度可能已经出验证码了，请打开IE浏览器，随便输入关键词，输入验证码，解决临时屏蔽问题。"
        "\r\n软件会自动打开IE浏览器，请输入验证码！！"_gbk);
}
} // namespace
