#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "crawler/crawl/crawl_driver.h"
#include "crawler/crawl/url_store.h"
#include "tests/servers/site_server.h"
#include "tests/support/fake_run_events.h"
#include "tests/support/program_folder.h"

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

// Another process that reads the database as a database browser does: it opens the file, counts
// the rows and closes it again, every 2 ms, until its pipe is closed.
class OtherReader {
public:
    explicit OtherReader(const std::filesystem::path& db) {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ends[1]);
            read_until_closed(db, ends[0]);
        }
        ::close(ends[0]);
        stop_ = ends[1];
    }
    ~OtherReader() { finish(); }

    // How many reads answered; -1 when the reader did not end normally.
    int finish() {
        if (pid_ <= 0)
            return -1;
        ::close(stop_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    [[noreturn]] static void read_until_closed(const std::filesystem::path& db, int stop) {
        int answered = 0;
        pollfd closed{stop, POLLIN, 0};
        while (::poll(&closed, 1, 2) == 0) {
            sqlite3* handle = nullptr;
            if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                sqlite3_exec(handle, "select count(*) from url", nullptr, nullptr, nullptr) ==
                    SQLITE_OK)
                ++answered;
            sqlite3_close(handle);
        }
        ::_exit(answered > 0 ? 1 : 0);
    }

    pid_t pid_ = -1;
    int stop_ = -1;
};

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
    // The reader starts while the crawl's connection is open, as it would during a real run.
    OtherReader reader(folder.database());
    crawl_run(run);
    EXPECT_EQ(reader.finish(), 1);
    EXPECT_FALSE(run.database_failed);
    EXPECT_EQ(UrlStore(folder.database()).query_number("select count(*) from url"), site_pages);
    EXPECT_EQ(UrlStore(folder.database()).query_number("select count(*) from url where state = 1"),
              site_pages);
}
} // namespace
