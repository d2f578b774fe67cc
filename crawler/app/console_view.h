#pragma once
// The RunEvents of the headless runner: on one stream the status and progress texts of
// run_captions as UTF-8 lines (every label text that is set and not empty, every appended log
// text; not the start button's captions, which belong to the window) and the program's messages,
// each starting with "sitecrawler: "; the result list as tab-separated lines on another. Safe to
// call from any thread.
#include <cstdio>
#include <mutex>
#include <optional>

#include "crawler/app/run_captions.h"
#include "crawler/app/run_summary.h"
#include "crawler/results/export.h"

namespace sitecrawler {

// What the log stream carries besides the messages.
enum class ConsoleDetail {
    quiet,   // nothing else: only errors, warnings and the summary
    normal,  // the status and progress texts, not the found links
    verbose, // every found link too
};

// How the list stream carries the result list.
enum class ListFormat {
    tab_lines,  // the list's titles, then its rows, its cells joined by tabs
    json_lines, // an object a row, every column (json_lines.h); the summary object at the end
};

class ConsoleView : public RunEvents {
public:
    ConsoleView(std::FILE* log, std::FILE* list, ConsoleDetail detail = ConsoleDetail::normal,
                ListFormat format = ListFormat::tab_lines);

    // A message (an error, a warning, the summary) as a GBK line, printed at every detail.
    void print(const Text& line);
    // A message that the quiet console leaves out.
    void inform(const Text& line);
    // The summary: its line as a message, and with json_lines its object on the list stream.
    void print_summary(const RunCounts& counts);
    // The stop hint of `phase`, when it has one, as the window's label shows it.
    void show_phase(RunPhase phase);

    // What the last ResultList held.
    TextList list_titles() const;
    std::vector<TextList> list_rows() const;
    FileColumns list_file_columns() const; // what only the exported files show
    // Whether the run reported article files that it could not write.
    bool articles_unwritten() const;
    // The engine's totals of the pass, when it queried the engine.
    std::optional<run_event::QueryTotals> query_totals() const;

    // UnwrittenArticles: "无法写入文件：" and the file, a message for each; a UserNotice, an
    // OpenAddress and the failure of the database: a message; QueryTotals always as its line.
    void report(const RunEvent& event) override;

private:
    void print_text(const Text& text);
    void print_message(const Text& text);
    void print_changes(const RunEvent& event);
    void print_database_failure(const RunEvent& event);
    void print_list(const run_event::ResultList& list);
    void print_unwritten(const run_event::UnwrittenArticles& unwritten);
    void write(std::FILE* stream, const Text& text);

    mutable std::mutex mutex_;
    std::FILE* log_;
    std::FILE* list_;
    ConsoleDetail detail_;
    ListFormat format_;
    TextList titles_;
    std::vector<TextList> rows_;
    FileColumns file_columns_;
    bool articles_unwritten_ = false;
    bool database_failure_said_ = false;
    std::optional<run_event::QueryTotals> query_totals_;
};

} // namespace sitecrawler
