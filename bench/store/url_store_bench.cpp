// The store's routines as the crawl calls them, on a table of 100,000 rows (90,000 done, 10,000
// pending): per-call median and 90th percentile in microseconds.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "crawler/crawl/url_store.h"
#include "tests/support/test_database.h"

namespace {
constexpr int table_rows = 100000;
constexpr int done_rows = 90000;
constexpr int links_per_page = 48;

std::string page_url(int i) {
    return "http://bench.example.cn/article/" + std::to_string(i) + ".html";
}

bool make_table(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    bool ok = create_database(path) &&
              sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO url (url, state) VALUES (?, ?)", -1, &insert, nullptr);
    for (int i = 0; ok && i < table_rows; ++i) {
        const std::string url = page_url(i);
        sqlite3_bind_text(insert, 1, url.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, i < done_rows ? 1 : 0);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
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
    return {us[us.size() / 2], us[us.size() * 9 / 10]};
}

void report(const char* name, const Figures& figures, const char* goal) {
    std::printf("%-48s median %9.2f us   p90 %9.2f us   goal %s\n", name, figures.median,
                figures.p90, goal);
}
} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    const DbPath db = folder / "url_store_bench.mdb";
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(db.string() + suffix);
    if (!make_table(db)) {
        std::fprintf(stderr, "cannot create %s\n", db.c_str());
        return 1;
    }
    std::printf("table: %d rows (%d done, %d pending) in %s\n", table_rows, done_rows,
                table_rows - done_rows, db.c_str());

    // The first call opens the connection and removes duplicates over the whole table once.
    const Figures first_dedupe = time_calls(1, [&](int) { url_dedupe(db); });
    report("url_dedupe, first call (whole table)", first_dedupe, "-");

    // Pending rows that this program did not store or look up before: each lookup reads the file.
    report("url_add_if_new, URL pending, first lookup",
           time_calls(10000, [&](int i) { url_add_if_new(db, page_url(done_rows + i), 0); }), "-");
    // The crawl's case: every pending row of a run was stored by the run itself.
    report("url_add_if_new, URL already pending",
           time_calls(10000, [&](int i) { url_add_if_new(db, page_url(done_rows + i), 0); }),
           "<= 5 us");
    report("url_add_if_new, new URL",
           time_calls(10000, [&](int i) { url_add_if_new(db, page_url(table_rows + i), 0); }),
           "<= 100 us");
    url_dedupe(db);
    report("url_add_if_new, URL done (inserted again)",
           time_calls(2000, [&](int i) { url_add_if_new(db, page_url(i * 7), 0); }), "<= 100 us");
    url_dedupe(db);
    report("url_next_pending", time_calls(10000, [&](int) { url_next_pending(db); }), "<= 50 us");
    report("url_mark_done",
           time_calls(10000, [&](int i) { url_mark_done(db, page_url(done_rows + i)); }),
           "<= 50 us");
    report("url_count_pending", time_calls(200, [&](int) { url_count_pending(db); }), "-");

    // A page: 48 links, of which 4 were done (inserted again), 4 are new, the rest pending.
    int fresh = 2 * table_rows;
    auto add_page_links = [&](int page) {
        for (int link = 0; link < links_per_page; ++link) {
            if (link < 4)
                url_add_if_new(db, page_url((page * 4 + link) % done_rows), 0);
            else if (link < 8)
                url_add_if_new(db, page_url(++fresh), 0);
            else
                url_add_if_new(db, page_url(table_rows + 10000 + (page + link) % 5000), 0);
        }
    };
    std::vector<double> dedupe_us;
    const Figures page = time_calls(1000, [&](int i) {
        add_page_links(i);
        const auto start = std::chrono::steady_clock::now();
        url_dedupe(db);
        dedupe_us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        url_count_pending(db);
        const Text next = url_next_pending(db);
        url_mark_done(db, next);
    });
    std::sort(dedupe_us.begin(), dedupe_us.end());
    report("url_dedupe after a page (4 duplicates)",
           {dedupe_us[dedupe_us.size() / 2], dedupe_us[dedupe_us.size() * 9 / 10]}, "<= 100 us");
    report("whole page step (48 links, dedupe, count, next, mark)", page, "< 580 us");
    report("compact_database", time_calls(1, [&](int) { compact_database(db); }), "-");

    report("whole-table delete statement, for comparison",
           time_calls(3,
                      [&](int) {
                          db_execute(
                              db, "delete from url where id not in (select min(id) from url group  "
                                  "by url)");
                      }),
           "-");
    report("url_clear of the whole table, once per run", time_calls(1, [&](int) { url_clear(db); }),
           "-");
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(db.string() + suffix);
    return 0;
}
