// The analysis pass's own cost: every option on, waits 0-0, local servers in a child process so
// that their work is not counted. The pass runs on its own thread, whose CPU time is measured.
#include <sqlite3.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/text/charset.h"
#include "crawler/analysis/analysis_pass.h"
#include "crawler/analysis/originality.h"
#include "crawler/crawl/url_store.h"
#include "tests/servers/article_pages.h"
#include "tests/servers/search_engine.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

using namespace sitecrawler;

namespace {
constexpr std::size_t article_bytes = 2048;
// The default waits: 1000-2000 ms after an index query, 500-1500 ms after a sentence query.
constexpr double index_wait_seconds = 1.5;
constexpr double piece_wait_seconds = 1.0;

// A distinct Chinese title per row (digits would be dropped from a title).
std::string title_of(int row) {
    static const char* digits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    std::string title = "文章";
    for (char digit : std::to_string(row))
        title += digits[digit - '0'];
    return title;
}

// The child: serves the engine and the site until the parent closes the pipe.
[[noreturn]] void serve(int rows, int port_pipe, int hold_pipe) {
    FakeSearchEngine engine;
    ArticleSite site;
    for (int row = 0; row < rows; ++row) {
        site.add("/a" + std::to_string(row) + ".html",
                 ArticlePage{title_of(row),
                             {title_of(row)},
                             "<p>" + article_pages::chinese_prose(article_bytes) + "</p>"});
    }
    engine.answer_index_default(engine_pages::results_page(
        {engine_pages::ordinary_block("www.other.com/", "2024-1-1"),
         engine_pages::ordinary_block("127.0.0.1/a.html", engine_pages::gbk("2024年5月3日"))}));
    engine.answer_piece_default(engine_pages::sentence_page(
        {engine_pages::chinese_bytes(20), engine_pages::chinese_bytes(24)}));
    engine.start();
    site.start();
    const int ports[2] = {engine.server().port(), site.server().port()};
    if (write(port_pipe, ports, sizeof ports) != static_cast<ssize_t>(sizeof ports))
        std::_Exit(1);
    char byte;
    while (read(hold_pipe, &byte, 1) > 0) {
    }
    std::_Exit(0);
}

long resident_kb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peak_resident_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:"))
            return std::atol(line.c_str() + 6);
    }
    return 0;
}

double thread_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// Keeps nothing of what it is shown but the memory as the rows go by.
class BenchView : public RunEvents {
public:
    int rows_done = 0;
    struct Sample {
        int rows_done;
        long resident_kb;
        long sqlite_kb; // of it the database's connection and page cache (at most ~2 MB)
    };
    std::vector<Sample> samples;

    void report(const RunEvent& event) override {
        if (std::holds_alternative<run_event::RowAnalysed>(event)) {
            ++rows_done;
            if (rows_done == 1 || rows_done % 100 == 0)
                samples.push_back(
                    {rows_done, resident_kb(), static_cast<long>(sqlite3_memory_used() / 1024)});
        } else if (const auto* list = std::get_if<run_event::ResultList>(&event)) {
            listed = list->rows.size();
        }
    }
    std::size_t listed = 0;
};
} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    int port_pipe[2], hold_pipe[2];
    if (pipe(port_pipe) != 0 || pipe(hold_pipe) != 0)
        return 1;
    const pid_t child = fork();
    if (child == 0) {
        close(hold_pipe[1]);
        serve(rows, port_pipe[1], hold_pipe[0]);
    }
    close(hold_pipe[0]);
    int ports[2] = {0, 0};
    if (read(port_pipe[0], ports, sizeof ports) != static_cast<ssize_t>(sizeof ports))
        return 1;

    const TempFolder temp;
    const std::filesystem::path& folder = temp.path();
    const std::filesystem::path db = folder / "data.mdb";
    std::filesystem::copy_file(empty_database_file(), db);
    const std::string site = "http://127.0.0.1:" + std::to_string(ports[1]);
    {
        UrlStore store(db);
        for (int row = 0; row < rows; ++row)
            store.add_if_new(site + "/a" + std::to_string(row) + ".html", 1);
    }

    BenchView view;
    RunState state;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    RunContext run{.events = view, .state = state};
#pragma GCC diagnostic pop
    // Every option box checked.
    state.options.publish({.check_index = true,
                           .check_status = true,
                           .collect_unindexed = true,
                           .collect_all = true,
                           .check_originality = true,
                           .show_progress = true,
                           .min_words = 300});
    run.settings.search_results_page = "http://127.0.0.1:" + std::to_string(ports[0]);
    run.settings.index_wait = {0, 0};
    run.settings.piece_wait = {0, 0};
    run.program_dir = folder;
    run.site_article_dir = folder / "articles" / "127.0.0.1";

    double cpu_seconds = 0;
    const auto started = std::chrono::steady_clock::now();
    std::thread pass([&] {
        const double before = thread_cpu_seconds();
        analysis_pass(run, run.store(), analysis_row_query(), analysis_column_widths());
        cpu_seconds = thread_cpu_seconds() - before;
    });
    pass.join();
    const double wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    close(hold_pipe[1]);
    waitpid(child, nullptr, 0);

    const std::size_t pieces =
        split_into_pieces(utf8_to_gbk(article_pages::chinese_prose(article_bytes))).size();
    const double default_waits = rows * (index_wait_seconds + pieces * piece_wait_seconds);
    std::printf("rows %d, %zu-byte articles, %zu pieces each, %zu rows listed\n", rows,
                article_bytes, pieces, view.listed);
    std::printf("pass wall time %.2f s, pass thread CPU %.2f s (%.3f ms a row)\n", wall_seconds,
                cpu_seconds, cpu_seconds * 1000 / rows);
    std::printf("default waits alone %.0f s; CPU is %.4f%% of it (goal: at most 2%%)\n",
                default_waits, 100 * cpu_seconds / default_waits);
    std::printf("rows done: resident KB (of it SQLite KB)\n");
    for (const auto& sample : view.samples)
        std::printf("  %5d: %6ld (%ld)\n", sample.rows_done, sample.resident_kb, sample.sqlite_kb);
    std::printf("peak resident %ld KB\n", peak_resident_kb());
    return 0;
}
