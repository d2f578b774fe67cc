// The URLs pushed since the site's previous run, as the next run's changes and report show them.
#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "crawler/history/changes.h"
#include "crawler/history/report.h"
#include "tests/history/history_fixture.h"
#include "tests/support/files.h"

using namespace sitecrawler;

namespace {

class PushFollowUpTest : public HistoryTest {
protected:
    static HistoryRow row(const std::string& path, const char* shoulu) {
        return {.url = "http://a.cn" + path, .shoulu = utf8_to_gbk(shoulu)};
    }

    // Day 1's run, the pushes after it (one before it, one refused), day 2's run.
    void SetUp() override {
        HistoryTest::SetUp();
        finish_run("a.cn", {row("/a", "否"), row("/b", "否"), row("/c", "否"), row("/d", "否")});
        ASSERT_TRUE(store_.pushes().record({
            {"http://a.cn/d", "2026-11-20 09:00:00", "baidu", "taken"},
            {"http://a.cn/a", "2026-12-01 09:00:00", "baidu", "taken"},
            {"http://a.cn/b", "2026-12-01 09:00:00", "indexnow", "taken"},
            {"http://a.cn/c", "2026-12-01 09:00:00", "baidu", "taken"},
            {"http://a.cn/e", "2026-12-01 09:00:00", "baidu", "refused"},
        }));
        finish_run("a.cn", {row("/a", "是"), row("/b", "否"), row("/c", "查询失败"),
                            row("/d", "否"), row("/e", "否")});
    }
};

// A failed query tells nothing; a push before the previous run is that run's news, not this one's.
TEST_F(PushFollowUpTest, EachURLPushedSinceThePreviousRunIsFollowedUp) {
    const LastRuns last = read_last_runs(store_);
    ASSERT_EQ(last.pushed.size(), 2u);
    EXPECT_EQ(push_follow_up_text(last.pushed[0]), "已推送（2026-12-01），现已收录"_gbk);
    EXPECT_EQ(last.pushed[0].url, "http://a.cn/a");
    EXPECT_EQ(push_follow_up_text(last.pushed[1]), "已推送（2026-12-01），仍未收录"_gbk);
    EXPECT_EQ(last.pushed[1].url, "http://a.cn/b");
}

TEST_F(PushFollowUpTest, TheChangesAndTheReportShowThem) {
    const std::filesystem::path file = folder_ / "changes.csv";
    ASSERT_TRUE(export_changes(file, read_last_runs(store_)).ok);
    const std::string table = read_whole_file(file);
    EXPECT_NE(
        table.find(
            "新收录,http://a.cn/a,否,是\r\n已推送（2026-12-01），现已收录,http://a.cn/a,,是\r\n"
            "已推送（2026-12-01），仍未收录,http://a.cn/b,,否\r\n"),
        std::string::npos)
        << table;
    const std::optional<ReportInput> input = read_report_input(store_);
    ASSERT_TRUE(input);
    const std::string html = report_html(*input);
    EXPECT_NE(html.find("<table data-list=\"pushed\">"), std::string::npos);
    EXPECT_NE(html.find("<td>已推送（2026-12-01），仍未收录</td>"), std::string::npos) << html;
}

} // namespace
