#include <gtest/gtest.h>

#include <string>

#include "crawler/crawl/crawl_driver.h"
#include "tests/servers/program_run.h"
#include "tests/servers/site_server.h"
#include "tests/support/database_query.h"
#include "tests/support/fake_run_events.h"
#include "tests/support/program_folder.h"

using namespace sitecrawler;

namespace {
constexpr int site_pages = 2000;

// A chain of pages, each linking to the next two and to the home page.
std::map<std::string, std::string> chain_site() {
    std::map<std::string, std::string> pages;
    for (int i = 0; i < site_pages; ++i) {
        std::string body = "<a href=\"/\">home</a>";
        for (int next = i + 1; next <= i + 2 && next < site_pages; ++next)
            body += " <a href=\"/p" + std::to_string(next) + ".html\">next</a>";
        pages[i == 0 ? "/" : "/p" + std::to_string(i) + ".html"] = body;
    }
    return pages;
}

// Readers in other processes take nothing from a run: the crawl ends with the whole table.
TEST(CrawlWithAnotherReader, EndsNormallyWithTheWholeTable) {
    ProgramFolder folder;
    SiteServer site(chain_site());
    FakeRunEvents events;
    RunState state;
    RunContext run{.events = events, .state = state, .program_dir = folder.dir()};
    run.settings.link_retry_wait = {0, 0};
    const Text input = site.url("/");
    ASSERT_TRUE(prepare_run(run, input));
    // The reader starts while the crawl's connection is open, as it would during a real run. It
    // is a program of its own: nothing of this process's threads or locks goes with it.
    const std::filesystem::path stop = folder.dir() / "stop-reading";
    const pid_t reader =
        spawn_program(DATABASE_READER, {folder.database().string(), stop.string()}, folder.dir());
    ASSERT_GT(reader, 0);
    crawl_run(run);
    write_whole_file(stop, "");
    EXPECT_EQ(finish_program(reader, folder.dir(), 30).status, 0);
    EXPECT_FALSE(run.database_failed);
    EXPECT_EQ(DatabaseQuery(folder.database()).number("select count(*) from url"), site_pages);
    EXPECT_EQ(DatabaseQuery(folder.database()).number("select count(*) from url where state = 1"),
              site_pages);
}
} // namespace
