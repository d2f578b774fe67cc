// The URL store's calls, and the crawl's path over them, on a table of 100,000 rows (90,000 done,
// 10,000 pending): per-call median and 90th percentile in microseconds.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "crawler/crawl/crawl_urls.h"
#include "crawler/store/url_store.h"
#include "tests/support/test_database.h"

using namespace sitecrawler;

namespace {
// The index tells the state of a row: 0 to 89,999 are done and 90,000 to 99,999 pending. The calls
// below pick their URLs by these ranges and use indexes from 100,000 up for URLs that the table
// does not start with.
constexpr int table_rows = 100000;
constexpr int done_rows = 90000;
constexpr int links_per_page = 48;

std::string page_url(int i) {
    return "http://bench.example.cn/article/" + std::to_string(i) + ".html";
}

// Fills the table through SQLite directly, so the setup does not run the calls to be measured. All
// the inserts share one transaction, since otherwise each of the 100,000 would commit on its own.
// `ok` carries the first failure to the end, past the clean-up.
bool make_table(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    bool ok = create_database(path) &&
              sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO url (url, state) VALUES (?, ?)", -1, &insert, nullptr);
    for (int i = 0; ok && i < table_rows; ++i) {
        const std::string url = page_url(i);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text, because `url` is destroyed
        // at the end of each turn while the binding stays on the statement.
        sqlite3_bind_text(insert, 1, url.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, i < done_rows ? 1 : 0);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // A stepped statement must be reset before new values can be bound to it in the next turn.
        sqlite3_reset(insert);
    }
    // The statement has to go before the connection: sqlite3_close refuses to close while a
    // prepared statement is left.
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

struct Figures {
    double median, p90;
};

// Times `call(i)` for i = 0 .. count-1, one measurement per call.
Figures time_calls(int count, const std::function<void(int)>& call) {
    std::vector<double> us;
    us.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        call(i);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(us.begin(), us.end());
    // Indexes into the sorted times: 10,000 calls give entries 5,000 and 9,000, and a single call
    // gives entry 0 for both. The count must be at least 1.
    return {us[us.size() / 2], us[us.size() * 9 / 10]};
}

void report(const char* name, const Figures& figures, const char* goal) {
    std::printf("%-60s median %9.2f us   p90 %9.2f us   goal %s\n", name, figures.median,
                figures.p90, goal);
}
// A page: 48 links, of which 4 were done, 4 are new, the rest pending.
TextList page_links(int page, int& fresh) {
    // `fresh` is the last index handed out and is raised before use, so the caller keeps one
    // counter across pages and no new URL comes twice. Page 1 gets the done URLs 4 to 7. Its last
    // 40 links are 110,009 to 110,048, of which page 0 already had 39, so they soon count as
    // known.
    TextList links;
    for (int link = 0; link < links_per_page; ++link) {
        if (link < 4)
            links.push_back(page_url((page * 4 + link) % done_rows));
        else if (link < 8)
            links.push_back(page_url(++fresh));
        else
            links.push_back(page_url(table_rows + 10000 + (page + link) % 5000));
    }
    return links;
}

TextList one_link(int i) {
    return {page_url(i)};
}

// The crawl's path (crawl_urls.h): only a link not seen in the run reaches the store.
void run_crawl_calls(UrlStore& store) {
    // One object serves all the crawl measurements. start() comes first because it reads the
    // table, and the later calls build on what the object has seen by then.
    CrawlUrls urls(store);
    const Text start = page_url(done_rows);
    report("reading the table at the start (CrawlUrls::start)",
           time_calls(1, [&](int) { urls.start(start); }), "-");
    // The link lists are made before the clock starts, so the figures hold no string building. The
    // add_if_new figures in run_calls do include making the URL.
    std::vector<TextList> known;
    std::vector<TextList> fresh_links;
    for (int i = 0; i < 10000; ++i) {
        known.push_back(one_link(done_rows + i));
        fresh_links.push_back(one_link(table_rows + i));
    }
    report("URL already pending, crawl's path",
           time_calls(10000, [&](int i) { urls.add_links(known[i], start); }), "<= 5 us");
    report("new URL, crawl's path",
           time_calls(10000, [&](int i) { urls.add_links(fresh_links[i], start); }), "<= 100 us");
    // Starts at 300,000, clear of the 200,000 range that run_calls uses for its new URLs and of
    // the 400,000 range of its page loop. An overlap would turn new URLs into known ones and make
    // the step look faster.
    int fresh = 3 * table_rows;
    std::vector<TextList> pages;
    for (int page = 0; page < 1000; ++page)
        pages.push_back(page_links(page, fresh));
    // One write transaction per page, as the page loop makes it.
    report("whole page step, crawl's path (48 links, dedupe, count, next, mark)",
           time_calls(1000,
                      [&](int i) {
                          // The scope opens before the first change and commits after the last
                          // step, so the cost of the commit is part of the page's time.
                          UrlStore::WriteScope write(store);
                          urls.add_links(pages[i], start);
                          store.queue().dedupe();
                          store.queue().count_pending();
                          urls.take_next();
                          write.commit();
                      }),
           "<= 300 us");
}

void run_calls(UrlStore& store) {
    // The first call opens the connection and removes duplicates over the whole table once.
    const Figures first_dedupe = time_calls(1, [&](int) { store.queue().dedupe(); });
    report("dedupe, first call (whole table)", first_dedupe, "-");
    // Pending rows: each lookup reads the file.
    report("add_if_new, URL pending",
           time_calls(10000, [&](int i) { store.queue().add_if_new(page_url(done_rows + i), 0); }),
           "-");
    run_crawl_calls(store);
    // Indexes 200,000 to 209,999, which neither the table nor the crawl calls before this have
    // used.
    report("add_if_new, new URL",
           time_calls(10000,
                      [&](int i) { store.queue().add_if_new(page_url(table_rows * 2 + i), 0); }),
           "<= 100 us");
    // Run outside the timing, so that the next figure starts from a table already free of
    // duplicates.
    store.queue().dedupe();
    // Steps of 7 spread the lookups over the table: the last index is 1,999 * 7 = 13,993, still
    // inside the done rows.
    report("add_if_new, URL done (inserted again)",
           time_calls(2000, [&](int i) { store.queue().add_if_new(page_url(i * 7), 0); }),
           "<= 100 us");
    // The call above has put done URLs in a second time. They are cleared here so that
    // next_pending is not timed on a table with those copies.
    store.queue().dedupe();
    report("next_pending", time_calls(10000, [&](int) { store.queue().next_pending(); }),
           "<= 50 us");
    // Marks rows 90,000 to 99,999, the ones the table started with as pending.
    report("mark_done",
           time_calls(10000, [&](int i) { store.queue().mark_done(page_url(done_rows + i)); }),
           "<= 50 us");
    report("count_pending", time_calls(200, [&](int) { store.queue().count_pending(); }), "-");

    // Every link of a page through the store: 4 are copies of done URLs for the dedupe.
    int fresh = 4 * table_rows;
    // Collected inside the page step, so the time of each dedupe is reported by itself and is also
    // part of the page figure.
    std::vector<double> dedupe_us;
    const Figures page = time_calls(1000, [&](int i) {
        // Links go in one at a time with no write scope around the page, unlike the page step of
        // run_crawl_calls, so the two page figures differ in more than the lookups.
        for (const Text& link : page_links(i, fresh))
            store.queue().add_if_new(link, 0);
        const auto start = std::chrono::steady_clock::now();
        store.queue().dedupe();
        dedupe_us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        store.queue().count_pending();
        store.queue().mark_done(store.queue().next_pending());
    });
    std::sort(dedupe_us.begin(), dedupe_us.end());
    report("dedupe after a page (4 duplicates)",
           {dedupe_us[dedupe_us.size() / 2], dedupe_us[dedupe_us.size() * 9 / 10]}, "<= 100 us");
    report("page step, every link through the store", page, "-");
    // Compacting is timed while the table is still full. clear() comes last because it leaves
    // nothing for another call to work on.
    report("compact", time_calls(1, [&](int) { store.compact(); }), "-");
    report("clear of the whole table, once per run",
           time_calls(1, [&](int) { store.queue().clear(); }), "-");
}
} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    const std::filesystem::path db = folder / "url_store_bench.mdb";
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(db.string() + suffix);
    if (!make_table(db)) {
        std::fprintf(stderr, "cannot create %s\n", db.c_str());
        return 1;
    }
    std::printf("table: %d rows (%d done, %d pending) in %s\n", table_rows, done_rows,
                table_rows - done_rows, db.c_str());
    {
        // make_table has closed its own connection by now. The block then ends the store's life
        // before the files are removed.
        UrlStore store(db);
        run_calls(store);
    }
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(db.string() + suffix);
    return 0;
}
