#pragma once
// The RunEvents of the headless runner: the control texts of run_captions printed as UTF-8 lines
// to one stream (every text that is set and not empty, every appended log text, messages), the
// result list as tab-separated lines to another. Safe to call from any thread.
#include <cstdio>
#include <mutex>

#include "crawler/app/run_captions.h"
#include "crawler/results/export.h"

namespace sitecrawler {

class ConsoleView : public RunEvents {
public:
    ConsoleView(std::FILE* log, std::FILE* list);

    // One GBK line on the log stream.
    void print(const Text& line);
    // The start button's caption of `phase`, then its stop hint when it has one, as the window
    // shows them.
    void show_phase(RunPhase phase);

    // What the last ResultList held.
    TextList list_titles() const;
    std::vector<TextList> list_rows() const;
    FileColumns list_file_columns() const; // what only the exported files show
    // Whether the run reported article files that it could not write.
    bool articles_unwritten() const;

    // UnwrittenArticles: "无法写入文件：" and the file, a line for each; a UserNotice and an
    // OpenAddress: their message or address as a line; QueryTotals always as its line.
    void report(const RunEvent& event) override;

private:
    void print_text(const Text& text);
    void print_list(const run_event::ResultList& list);
    void print_unwritten(const run_event::UnwrittenArticles& unwritten);
    void write(std::FILE* stream, const Text& text);

    mutable std::mutex mutex_;
    std::FILE* log_;
    std::FILE* list_;
    TextList titles_;
    std::vector<TextList> rows_;
    FileColumns file_columns_;
    bool articles_unwritten_ = false;
};

} // namespace sitecrawler
