// The order and due times of the watched sites against a history whose run times the test sets,
// and a clock the test sets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "crawler/store/url_store.h"
#include "crawler/watch/watch_schedule.h"
#include "tests/support/program_folder.h"

using namespace sitecrawler;
using namespace std::chrono_literals;

namespace {
class WatchSchedule : public testing::Test {
protected:
    ProgramFolder folder;
    UrlStore store{folder.database()};

    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    static WatchTime at(const char* text) { return *parse_run_time(text); }

    // A finished run of `input` that started at `started`.
    void finish_run(const Text& input, const Text& started) {
        ASSERT_TRUE(store.journal().record_run(
            {.input = input, .site_host = "a.test", .started = started}));
        ASSERT_TRUE(store.history().finish_recorded_run());
    }

    std::vector<std::string> order(const std::vector<ScheduledSite>& schedule) {
        std::vector<std::string> names;
        for (const ScheduledSite& site : schedule)
            names.push_back(site.site.name + (is_due(site.due, now) ? " due" : ""));
        return names;
    }

    const WatchTime now = at("2027-01-02 12:00:00");
};

TEST_F(WatchSchedule, EachStartPageCountsFromItsOwnLastRun) {
    finish_run("http://a.test/", "2027-01-01 06:00:00");
    finish_run("http://a.test/news/", "2027-01-02 11:00:00");
    const std::vector<WatchedSite> sites = {
        {.name = "news", .input = "a.test/news/", .every_hours = 24},
        {.name = "home", .input = "http://A.test", .every_hours = 24},
        {.name = "new", .input = "b.test", .every_hours = 24},
    };
    const std::vector<ScheduledSite> schedule = schedule_sites(folder.dir(), sites, now, {});
    EXPECT_EQ(order(schedule), (std::vector<std::string>{"home due", "new due", "news"}));
    EXPECT_EQ(schedule[0].due, at("2027-01-02 06:00:00"));
    EXPECT_EQ(schedule[1].due, now);
    EXPECT_EQ(next_due(schedule), at("2027-01-02 06:00:00"));
    EXPECT_EQ(schedule[2].site_host, "a.test");
}

TEST_F(WatchSchedule, AnUnfinishedRunGoesFirstAndAFailedTryWaitsAnHour) {
    finish_run("http://a.test/", "2027-01-01 06:00:00");
    ASSERT_TRUE(store.journal().record_run(
        {.input = "http://b.test/", .site_host = "b.test", .started = "2027-01-02 11:30:00"}));
    const std::vector<WatchedSite> sites = {
        {.name = "a", .input = "a.test", .every_hours = 24},
        {.name = "b", .input = "b.test", .every_hours = 24},
        {.name = "c", .input = "c.test", .every_hours = 24},
    };
    const std::vector<ScheduledSite> schedule = schedule_sites(folder.dir(), sites, now, {});
    EXPECT_EQ(order(schedule), (std::vector<std::string>{"b due", "a due", "c due"}));
    EXPECT_TRUE(schedule[0].unfinished);
    EXPECT_EQ(order(schedule_sites(folder.dir(), sites, now, {{"c", now - 30min}})),
              (std::vector<std::string>{"b due", "a due", "c"}));
    EXPECT_EQ(order(schedule_sites(folder.dir(), sites, now, {{"c", now - 61min}})),
              (std::vector<std::string>{"b due", "a due", "c due"}));
}
} // namespace
