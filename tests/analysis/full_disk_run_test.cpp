// A disk that fills up mid-run (SQLite's writes fail as on ENOSPC): the run ends where the store
// failed, with the disk named, and nothing follows: no request, no article file, no list.
#include <functional>
#include <optional>

#include "crawler/analysis/analysis_pass.h"
#include "crawler/crawl/crawl_driver.h"
#include "tests/analysis/analysis_fixture.h"
#include "tests/support/full_disk_database.h"
#include "tests/support/test_database.h"

using namespace sitecrawler;
using namespace engine_pages;
namespace fs = std::filesystem;

namespace {
class FullDiskRunTest : public AnalysisTest {
protected:
    void SetUp() override {
        AnalysisTest::SetUp();
        fs::remove_all(folder.path() / "articles");
        fs::copy_file(empty_database_file(), folder.path() / "data.mdb");
        install_full_disk_layer(); // before the run's store opens
        site.add_raw("/", "<html><body><a href=\"/a.html\">a</a> <a href=\"/b.html\">b</a>"
                          "</body></html>");
        add_article("/a.html", "甲文章", 200);
        add_article("/b.html", "乙文章", 200);
        engine.answer_index_default(results_page({}));
        engine.answer_piece_default(sentence_page({chinese_bytes(20)}));
        // No page is requested ahead of its turn with a pause between pages.
        run.settings.crawl.delay_ms = 1;
        run.analysis = [](RunContext& r) { analysis_pass(r, r.store()); };
        set_options({.check_index = true,
                     .check_status = true,
                     .collect_all = true,
                     .check_originality = true,
                     .min_words = 50});
    }

    // The run, the disk filling at the first event of kind Event that `chosen` accepts.
    template <class Event> void run_filling_at(std::function<bool(const Event&)> chosen = {}) {
        events.on_event = [this, chosen](const RunEvent& event) {
            const auto* e = std::get_if<Event>(&event);
            if (!full_ && e && (!chosen || chosen(*e)))
                full_.emplace();
        };
        ASSERT_TRUE(prepare_run(run, site.url("/")));
        crawl_run(run);
        full_.reset();
    }

    void expect_ended_on_a_full_disk() {
        ASSERT_EQ(events.all<run_event::DatabaseFailed>().size(), 1u);
        EXPECT_TRUE(events.all<run_event::DatabaseFailed>().front().disk_full);
        ASSERT_EQ(events.all<run_event::RunEnded>().size(), 1u);
        EXPECT_EQ(events.all<run_event::RunEnded>().front().why, RunEnd::database_failed);
        EXPECT_TRUE(events.all<run_event::RunEnded>().front().disk_full);
        EXPECT_EQ(events.list_fills, 0);
        EXPECT_EQ(state.crawl_busy, 0);
        EXPECT_FALSE(fs::exists(folder.path() / "articles" / "127.0.0.1" / "原创度1甲文章.txt"));
    }

    std::optional<FullDiskDatabase> full_;
};

TEST_F(FullDiskRunTest, FullMidCrawlEndsTheRunBeforeTheAnalysis) {
    run_filling_at<run_event::PendingCount>();
    expect_ended_on_a_full_disk();
    EXPECT_EQ(site.server().request_count(), 2u); // robots.txt and the start page alone
    EXPECT_EQ(engine.query_count(), 0u);
    EXPECT_TRUE(fs::is_empty(folder.path() / "articles" / "127.0.0.1"));
}

// With several connections the pages taken in one write are requested once it holds: the disk
// fills as the home page's links are taken.
TEST_F(FullDiskRunTest, FullWhilePagesAreTakenSendsNoneOfThem) {
    run.settings.crawl.connections = 3;
    run.settings.crawl.delay_ms = 0;
    const Text a = site.url("/a.html");
    run_filling_at<run_event::CrawlingPage>(
        [a](const run_event::CrawlingPage& page) { return page.url == a; });
    expect_ended_on_a_full_disk();
    // robots.txt, read for the page facts before the crawl, then the start page only
    const std::vector<RecordedRequest> requests = site.server().requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().target, "/robots.txt");
    for (std::size_t i = 1; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].target, "/");
    EXPECT_EQ(engine.query_count(), 0u);
}

// The first row saved, the second one's save fails: its article is taken back out of its file,
// no later row is queried, and the run stays unfinished.
TEST_F(FullDiskRunTest, FullMidAnalysisEndsTheAnalysis) {
    run_filling_at<run_event::RowAnalysed>();
    expect_ended_on_a_full_disk();
    EXPECT_EQ(engine.index_queries(),
              (std::vector<std::string>{site.url("/"), site.url("/a.html")}));
    EXPECT_TRUE(fs::is_empty(folder.path() / "articles" / "127.0.0.1"));
    const std::optional<RunRecord> record =
        UrlStore(folder.path() / "data.mdb").journal().recorded_run();
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->finished());
}
} // namespace
