// The analysis pass's own cost: every option on, waits 0-0, local servers in a child process so
// that their work is not counted. The pass runs on its own thread, whose CPU time is measured.
// Each pass runs with answers kept for the run and without, on fresh copies of the table.
#include <sqlite3.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/text/charset.h"
#include "crawler/analysis/analysis_pass.h"
#include "crawler/analysis/article.h"
#include "crawler/analysis/originality.h"
#include "crawler/store/url_store.h"
#include "tests/servers/article_pages.h"
#include "tests/servers/search_engine.h"
#include "tests/support/database_query.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_database.h"

using namespace sitecrawler;

namespace {
constexpr std::size_t article_bytes = 2048;
// The default waits: 1000-2000 ms after an index query, 500-1500 ms after a sentence query.
constexpr double index_wait_seconds = 1.5;
constexpr double piece_wait_seconds = 1.0;

// The template articles: a disclaimer of 2 pieces, a body of 20 pieces unique to the row, an
// author box of 2 full pieces and a part. Whole pieces keep the author box's cut the same in
// every row.
constexpr std::size_t disclaimer_bytes = 2 * piece_size;
constexpr std::size_t body_bytes = 20 * piece_size;
constexpr std::size_t author_box_bytes = 200;

// A number's decimal digits as Chinese numerals (digits would be dropped from a title).
std::string chinese_number(int number) {
    static const char* digits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    std::string numerals;
    for (char digit : std::to_string(number))
        numerals += digits[digit - '0'];
    return numerals;
}

// A distinct Chinese title per row.
std::string title_of(int row) {
    return "文章" + chinese_number(row);
}

std::string article_path(int row) {
    return "/a" + std::to_string(row) + ".html";
}

// True when every character of `utf8` is two bytes in GBK, so that a cut at an even byte count
// falls between characters.
bool all_double_byte(const std::string& utf8) {
    return utf8_to_gbk(utf8).size() * 3 == utf8.size() * 2;
}

// `source` (Chinese characters only) repeated and cut to exactly `gbk_bytes` bytes of GBK; the
// result is UTF-8 source text, as the article site takes it.
std::string exact_prose(const std::string& source, std::size_t gbk_bytes) {
    if (source.empty() || !all_double_byte(source)) {
        std::fprintf(stderr, "template text with a character that is not two bytes in GBK\n");
        std::exit(2);
    }
    std::string text;
    while (text.size() < gbk_bytes / 2 * 3)
        text += source;
    return text.substr(0, gbk_bytes / 2 * 3); // three UTF-8 bytes a character
}

std::string disclaimer() {
    static const std::string text =
        exact_prose("声明：本文内容由网友自发贡献，观点仅代表作者本人，本站仅提供信息存储空间服务，"
                    "不拥有所有权，不承担相关法律责任。",
                    disclaimer_bytes);
    return text;
}

std::string author_box() {
    static const std::string text = exact_prose(
        "作者简介：本站特约撰稿人，长期关注行业动态，文章如需转载请联系编辑部并注明出处，"
        "谢谢合作。",
        author_box_bytes);
    return text;
}

// Sentences that carry the row's and the sentence's numbers, so that no piece of one row's body
// turns up in another row.
std::string unique_body(int row) {
    std::string sentences;
    for (int sentence = 1; sentences.size() < body_bytes / 2 * 3; ++sentence) {
        sentences +=
            "第" + chinese_number(row) + "篇第" + chinese_number(sentence) + "句，只在这一篇里。";
    }
    return exact_prose(sentences, body_bytes);
}

// One paragraph, so that no line break shifts the pieces.
ArticlePage template_page(int row) {
    return ArticlePage{title_of(row),
                       {title_of(row)},
                       "<p>" + disclaimer() + unique_body(row) + author_box() + "</p>"};
}

ArticlePage prose_page(int row) {
    return ArticlePage{title_of(row),
                       {title_of(row)},
                       "<p>" + article_pages::chinese_prose(article_bytes) + "</p>"};
}

using PageOf = std::function<ArticlePage(int row)>;
using EngineSetup = std::function<void(FakeSearchEngine&)>;

// The child: serves the engine and the site until the parent closes the pipe.
[[noreturn]] void serve(int rows, const PageOf& page_of, const EngineSetup& setup, int port_pipe,
                        int hold_pipe) {
    FakeSearchEngine engine;
    ArticleSite site;
    for (int row = 0; row < rows; ++row)
        site.add(article_path(row), page_of(row));
    engine.answer_index_default(engine_pages::results_page(
        {engine_pages::ordinary_block("www.other.com/", "2024-1-1"),
         engine_pages::ordinary_block("127.0.0.1/a.html", engine_pages::gbk("2024年5月3日"))}));
    engine.answer_piece_default(engine_pages::sentence_page(
        {engine_pages::chinese_bytes(20), engine_pages::chinese_bytes(24)}));
    setup(engine);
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

// The fake engine and site in a child process, ended when this goes.
class ChildServers {
public:
    ChildServers(int rows, const PageOf& page_of, const EngineSetup& setup) {
        int port_pipe[2], hold_pipe[2];
        if (pipe(port_pipe) != 0 || pipe(hold_pipe) != 0)
            std::exit(1);
        child_ = fork();
        if (child_ == 0) {
            close(hold_pipe[1]);
            serve(rows, page_of, setup, port_pipe[1], hold_pipe[0]);
        }
        close(hold_pipe[0]);
        close(port_pipe[1]);
        hold_ = hold_pipe[1];
        const bool read_ports =
            read(port_pipe[0], ports_, sizeof ports_) == static_cast<ssize_t>(sizeof ports_);
        close(port_pipe[0]);
        if (!read_ports)
            std::exit(1);
    }
    ~ChildServers() {
        close(hold_);
        waitpid(child_, nullptr, 0);
    }
    ChildServers(const ChildServers&) = delete;
    ChildServers& operator=(const ChildServers&) = delete;

    std::string engine_address() const { return "http://127.0.0.1:" + std::to_string(ports_[0]); }
    std::string site_address() const { return "http://127.0.0.1:" + std::to_string(ports_[1]); }

private:
    pid_t child_ = -1;
    int hold_ = -1;
    int ports_[2] = {0, 0};
};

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

struct Sample {
    int rows_done;
    long resident_kb;
    long sqlite_kb; // of it the database's connection and page cache (at most ~2 MB)
};

// Keeps nothing of what it is shown but the memory as the rows go by and the query totals.
class BenchView : public RunEvents {
public:
    int rows_done = 0;
    std::vector<Sample> samples;
    std::size_t listed = 0;
    run_event::QueryTotals totals;

    void report(const RunEvent& event) override {
        if (std::holds_alternative<run_event::RowAnalysed>(event)) {
            ++rows_done;
            if (rows_done == 1 || rows_done % 100 == 0)
                samples.push_back(
                    {rows_done, resident_kb(), static_cast<long>(sqlite3_memory_used() / 1024)});
        } else if (const auto* list = std::get_if<run_event::ResultList>(&event)) {
            listed = list->rows.size();
        } else if (const auto* counted = std::get_if<run_event::QueryTotals>(&event)) {
            totals = *counted;
        }
    }
};

struct PassFigures {
    double wall_seconds = 0;
    double cpu_seconds = 0;
    run_event::QueryTotals totals;
    std::size_t listed = 0;
    std::vector<Sample> samples;
};

// One pass with every option checked over `rows` fresh rows of a new data.mdb in `folder`.
PassFigures run_pass(const ChildServers& servers, const std::filesystem::path& folder, int rows,
                     bool reuse_answers) {
    const std::filesystem::path db = folder / "data.mdb";
    std::filesystem::copy_file(empty_database_file(), db);
    {
        UrlStore store(db);
        for (int row = 0; row < rows; ++row)
            store.queue().add_if_new(servers.site_address() + article_path(row), 1);
    }

    BenchView view;
    RunState state;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    RunContext run{.events = view, .state = state};
#pragma GCC diagnostic pop
    state.options.publish({.check_index = true,
                           .check_status = true,
                           .collect_unindexed = true,
                           .collect_all = true,
                           .check_originality = true,
                           .show_progress = true,
                           .min_words = 300});
    run.settings.engine.search_results_page = servers.engine_address();
    run.settings.engine.index_wait = {0, 0};
    run.settings.engine.piece_wait = {0, 0};
    run.settings.reuse_answers = reuse_answers;
    run.program_dir = folder;
    run.site_article_dir = folder / "articles" / "127.0.0.1";

    PassFigures figures;
    const auto started = std::chrono::steady_clock::now();
    std::thread pass([&] {
        const double before = thread_cpu_seconds();
        analysis_pass(run, run.store());
        figures.cpu_seconds = thread_cpu_seconds() - before;
    });
    pass.join();
    figures.wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    figures.totals = view.totals;
    figures.listed = view.listed;
    figures.samples = std::move(view.samples);
    return figures;
}

const char* reuse_label(bool reuse_answers) {
    return reuse_answers ? "reuse on" : "reuse off";
}

void print_pass(const PassFigures& figures, bool reuse_answers, int rows) {
    std::printf("%s: queries sent %lld, saved %lld; %zu rows listed\n", reuse_label(reuse_answers),
                figures.totals.sent, figures.totals.saved, figures.listed);
    std::printf("  pass wall time %.2f s, pass thread CPU %.2f s (%.3f ms a row)\n",
                figures.wall_seconds, figures.cpu_seconds, figures.cpu_seconds * 1000 / rows);
}

void print_memory(const PassFigures& figures) {
    std::printf("  rows done: resident KB (of it SQLite KB)\n");
    for (const Sample& sample : figures.samples)
        std::printf("    %5d: %6ld (%ld)\n", sample.rows_done, sample.resident_kb,
                    sample.sqlite_kb);
}

// The same prose in every article: reuse saves nearly every sentence query, so the CPU per row
// that compares with a pass sending them all is the one with reuse off.
int prose_mode(int rows) {
    const ChildServers servers(rows, prose_page, [](FakeSearchEngine&) {});
    const std::size_t pieces =
        split_into_pieces(utf8_to_gbk(article_pages::chinese_prose(article_bytes))).size();
    std::printf("rows %d, %zu-byte articles, %zu pieces each\n", rows, article_bytes, pieces);
    // Reuse off first: the process is fresh, as for a single pass.
    for (const bool reuse_answers : {false, true}) {
        const TempFolder folder;
        const PassFigures figures = run_pass(servers, folder.path(), rows, reuse_answers);
        print_pass(figures, reuse_answers, rows);
        if (!reuse_answers)
            std::printf("  (every query sent: the CPU per row that compares with earlier runs)\n");
        // A saved query waits for nothing; one index query a row, the others sentence queries.
        const double default_waits =
            rows * index_wait_seconds +
            static_cast<double>(figures.totals.sent - rows) * piece_wait_seconds;
        std::printf("  default waits of the queries sent %.0f s; CPU is %.4f%% of it (goal: at "
                    "most 2%%)\n",
                    default_waits, 100 * figures.cpu_seconds / default_waits);
        print_memory(figures);
    }
    std::printf("peak resident %ld KB (both passes)\n", peak_resident_kb());
    return 0;
}

// What the pass leaves behind: the table's rows and the article files by name.
struct PassOutput {
    std::vector<TextList> rows;
    std::map<std::string, std::string> files;
    bool operator==(const PassOutput&) const = default;
};

std::string file_contents(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

PassOutput pass_output(const std::filesystem::path& folder) {
    PassOutput output;
    DatabaseQuery(folder / "data.mdb")
        .rows("select url, shoulu, kuaizhao, zhuangtai, title, yuanchuangdu, zishu, "
              "piaohong from url order by url",
              [&output](const TextList& columns) {
                  output.rows.push_back(columns);
                  return true;
              });
    const std::filesystem::path articles = folder / "articles" / "127.0.0.1";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(articles, error))
        output.files[entry.path().filename().string()] = file_contents(entry.path());
    return output;
}

// The pieces of every row's article as the pass reads it, total and distinct.
struct PieceCounts {
    std::size_t per_article = 0;
    std::size_t total = 0;
    std::size_t distinct = 0;
};

PieceCounts count_pieces(int rows) {
    PieceCounts counts;
    std::set<Text> distinct;
    for (int row = 0; row < rows; ++row) {
        const TextList pieces =
            split_into_pieces(article_body_from_page(article_pages::page_html(template_page(row))));
        counts.per_article = pieces.size();
        counts.total += pieces.size();
        distinct.insert(pieces.begin(), pieces.end());
    }
    counts.distinct = distinct.size();
    return counts;
}

// Articles that share a disclaimer and an author box around a body of their own: reuse sends
// each template piece once, and must leave the results as they are without it.
int templates_mode(int rows) {
    // A long highlight on the author box's first piece: every article counts it as one hit, so
    // its pieces from there on are not original.
    const Text hit_piece = utf8_to_gbk(author_box()).substr(0, piece_size);
    const ChildServers servers(rows, template_page, [&hit_piece](FakeSearchEngine& engine) {
        engine.answer_piece(hit_piece,
                            engine_pages::sentence_page({engine_pages::chinese_bytes(40)}));
    });

    const std::size_t template_pieces = split_into_pieces(utf8_to_gbk(disclaimer())).size() +
                                        split_into_pieces(utf8_to_gbk(author_box())).size();
    const std::size_t body_pieces = body_bytes / piece_size;
    const PieceCounts counts = count_pieces(rows);
    const std::size_t expected_distinct = template_pieces + rows * body_pieces;
    std::printf("rows %d, template articles: %zu pieces each (%zu of the templates, %zu of the "
                "body)\n",
                rows, counts.per_article, template_pieces, body_pieces);
    std::printf("pieces: %zu in all, %zu distinct (expected %zu in all, %zu distinct)\n",
                counts.total, counts.distinct, rows * (template_pieces + body_pieces),
                expected_distinct);
    const bool pieces_as_expected =
        counts.per_article == template_pieces + body_pieces && counts.distinct == expected_distinct;
    if (!pieces_as_expected)
        std::printf("the pieces are not as the templates should cut them\n");

    std::vector<PassOutput> outputs;
    for (const bool reuse_answers : {true, false}) {
        const TempFolder folder;
        const PassFigures figures = run_pass(servers, folder.path(), rows, reuse_answers);
        print_pass(figures, reuse_answers, rows);
        outputs.push_back(pass_output(folder.path()));
    }
    const bool same = outputs[0] == outputs[1];
    std::printf("rows compared %zu and %zu, article files %zu and %zu\n", outputs[0].rows.size(),
                outputs[1].rows.size(), outputs[0].files.size(), outputs[1].files.size());
    if (!outputs[0].rows.empty()) {
        const TextList& first = outputs[0].rows.front();
        std::printf("first row: yuanchuangdu %s, zishu %s, piaohong %s\n", first[5].c_str(),
                    first[6].c_str(), first[7].c_str());
    }
    std::printf("same results: %s\n", same ? "yes" : "no");
    return same && pieces_as_expected ? 0 : 1;
}

int rows_argument(const char* argument, int fallback) {
    return argument ? std::max(1, std::atoi(argument)) : fallback;
}
} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "templates") == 0)
        return templates_mode(rows_argument(argc > 2 ? argv[2] : nullptr, 200));
    return prose_mode(rows_argument(argc > 1 ? argv[1] : nullptr, 1000));
}
