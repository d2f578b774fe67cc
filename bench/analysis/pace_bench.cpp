// The analysis at the engine's pace: a whole headless run of the built program beside its limit,
// the crawl of the same site timed alone (a --crawl-only run) plus what the engine alone costs
// (every query sent, its answer and the wait after it). The site and the engine are local
// servers in this process that answer every request late, as real hosts do.
//
// pace_bench [--program PATH] [FIXTURE...]: FIXTURE is a, b or c (default all three):
//   a  index, status, collect-all and originality; site 50 ms, engine 30 ms, waits 300/150 ms,
//      21 rows (a start page and 20 articles of 7 pieces each)
//   b  index and status only; site 100 ms, engine 30 ms, index wait 200 ms, 41 rows
//   c  as b with a 200 ms site
// Prints for each the runs' wall times, the queries, the limit and wall / limit (goal: at most
// 1.05 with originality, 1.1 with index and status only). Exit status 1 when a run failed.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/net/http.h"
#include "tests/servers/article_pages.h"
#include "tests/servers/program_run.h"
#include "tests/servers/search_engine.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

namespace fs = std::filesystem;

namespace {

struct Fixture {
    const char* name;
    std::vector<std::string> options; // the analysis's command-line options
    int site_ms;
    int engine_ms;
    int index_wait_ms;
    int piece_wait_ms;
    int rows; // the start page and rows - 1 articles
    double goal;
};

const std::vector<Fixture>& fixtures() {
    static const std::vector<Fixture> all{
        {"a",
         {"--index", "--status", "--collect-all", "--originality"},
         50,
         30,
         300,
         150,
         21,
         1.05},
        {"b", {"--index", "--status"}, 100, 30, 200, 200, 41, 1.1},
        {"c", {"--index", "--status"}, 200, 30, 200, 200, 41, 1.1},
    };
    return all;
}

// Seven pieces of 76 bytes; each sentence names its article and itself, so that no piece of one
// article is the piece of another and every one is asked.
constexpr std::size_t article_bytes = 7 * 76 - 20;

std::string article_body(int article) {
    std::string text;
    for (int sentence = 1; text.size() < article_bytes / 2 * 3; ++sentence)
        text += "第" + std::to_string(article) + "篇第" + std::to_string(sentence) +
                "句，这是只在这一篇里的中文内容。";
    return "<p>" + text + "</p>";
}

std::string article_path(int article) {
    return "/a" + std::to_string(article) + ".html";
}

std::string start_page(int articles) {
    std::string html = "<html><body>";
    for (int article = 1; article <= articles; ++article)
        html += "<a href=\"" + article_path(article) + "\">" + std::to_string(article) + "</a> ";
    return html + "</body></html>";
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A fresh program folder: the program, an empty data.mdb and the fixture's settings.
void prepare_folder(const fs::path& folder, const fs::path& program, const Fixture& fixture,
                    const std::string& engine_address) {
    fs::copy_file(program, folder / "sitecrawler");
    fs::copy_file(empty_database_file(), folder / "data.mdb");
    std::ofstream(folder / "set.ini", std::ios::binary)
        << "[settings]\nsearch_results_page=" << engine_address
        << "\nindex_wait_ms=" << fixture.index_wait_ms << "-" << fixture.index_wait_ms
        << "\npiece_wait_ms=" << fixture.piece_wait_ms << "-" << fixture.piece_wait_ms
        << "\nlink_retry_wait_ms=0-0\n";
}

struct Timed {
    double seconds = 0;
    bool ok = false;
};

Timed run_in_fresh_folder(const fs::path& program, const Fixture& fixture,
                          const std::string& engine_address, std::vector<std::string> args) {
    const TempFolder folder;
    prepare_folder(folder.path(), program, fixture, engine_address);
    const auto start = std::chrono::steady_clock::now();
    const ProgramOutcome outcome =
        run_program(folder.path() / "sitecrawler", args, folder.path(), 600);
    Timed timed{seconds_since(start), outcome.status == 0};
    if (!timed.ok)
        std::fprintf(stderr, "run failed (%d): %s\n", outcome.status, outcome.err.c_str());
    return timed;
}

// The engine's answer to one query as the program sees it: the mean of a few.
double engine_answer_seconds(const std::string& engine_address) {
    constexpr int probes = 5;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < probes; ++i)
        fetch_text(engine_address + "/s?wd=probe" + std::to_string(i));
    return seconds_since(start) / probes;
}

bool run_fixture(const fs::path& program, const Fixture& fixture) {
    ArticleSite site;
    FakeSearchEngine engine;
    const int articles = fixture.rows - 1;
    site.add_raw("/", start_page(articles));
    for (int article = 1; article <= articles; ++article)
        site.add(article_path(article), ArticlePage{"文章", {"文章"}, article_body(article)});
    engine.answer_index_default(engine_pages::results_page({}));
    engine.answer_piece_default(engine_pages::sentence_page({engine_pages::chinese_bytes(20)}));
    site.server().delay_answers(fixture.site_ms);
    engine.server().delay_answers(fixture.engine_ms);
    site.start();
    engine.start();
    const std::string start_url = site.url("/");

    const Timed crawl =
        run_in_fresh_folder(program, fixture, engine.address(), {"--crawl-only", start_url});
    const double answer = engine_answer_seconds(engine.address());
    engine.server().clear_requests();
    std::vector<std::string> args{"--headless"};
    args.insert(args.end(), fixture.options.begin(), fixture.options.end());
    args.push_back(start_url);
    const std::size_t index_before = engine.index_queries().size();
    const std::size_t pieces_before = engine.piece_queries().size();
    const std::size_t visits_before = engine.home_visits();
    const Timed whole = run_in_fresh_folder(program, fixture, engine.address(), args);

    const auto index = static_cast<double>(engine.index_queries().size() - index_before);
    const auto pieces = static_cast<double>(engine.piece_queries().size() - pieces_before);
    const auto visits = static_cast<double>(engine.home_visits() - visits_before);
    const double engine_cost = visits * answer + index * (answer + fixture.index_wait_ms / 1e3) +
                               pieces * (answer + fixture.piece_wait_ms / 1e3);
    const double limit = crawl.seconds + engine_cost;
    std::printf("fixture %s: %d rows, site %d ms, engine %d ms (answer %.1f ms), waits %d/%d ms\n",
                fixture.name, fixture.rows, fixture.site_ms, fixture.engine_ms, answer * 1e3,
                fixture.index_wait_ms, fixture.piece_wait_ms);
    std::printf("  crawl alone %.2f s; queries %.0f index, %.0f sentence, %.0f visits: engine "
                "%.2f s\n",
                crawl.seconds, index, pieces, visits, engine_cost);
    std::printf("  run %.2f s against the limit %.2f s: %.3fx (goal: at most %.2fx)\n",
                whole.seconds, limit, whole.seconds / limit, fixture.goal);
    std::fflush(stdout);
    return crawl.ok && whole.ok;
}

} // namespace

int main(int argc, char** argv) {
    fs::path program = SITECRAWLER_PROGRAM;
    std::vector<std::string> chosen;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc)
            program = argv[++i];
        else
            chosen.emplace_back(argv[i]);
    }
    std::printf("program %s\n", program.c_str());
    bool ok = true;
    for (const Fixture& fixture : fixtures())
        if (chosen.empty() || std::find(chosen.begin(), chosen.end(), fixture.name) != chosen.end())
            ok = run_fixture(program, fixture) && ok;
    return ok ? 0 : 1;
}
