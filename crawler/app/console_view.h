#pragma once
// The RunView of the headless runner: option values held in memory, captions, log lines and
// messages printed as UTF-8 lines to one stream, the result list as tab-separated lines to another.
// Safe to call from any thread.
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "crawler/crawl/run_view.h"

class ConsoleView : public RunView {
public:
    ConsoleView(std::FILE* log, std::FILE* list);

    // The option values that a run reads (before it starts).
    void set_checked(std::string_view control, bool checked);
    void set_value(std::string_view control, const Text& text);

    // One GBK line on the log stream.
    void print(const Text& line);

    // What the last fill_list received.
    TextList list_titles() const;
    std::vector<TextList> list_rows() const;
    // Whether the run reported article files that it could not write.
    bool articles_unwritten() const;

    bool is_checked(std::string_view control) override;
    Text text_of(std::string_view control) override;
    void set_text(std::string_view control, const Text& text) override;
    void append_text(std::string_view control, const Text& text) override;
    void set_enabled(std::string_view control, bool enabled) override;
    void show_message(const Text& text, const Text& title) override;
    void open_address(const Text& url) override;
    void fill_list(const TextList& titles, const std::vector<int>& widths,
                   const std::vector<TextList>& rows) override;
    // "无法写入文件：" and the file, a line for each.
    void report_unwritten_articles(const std::vector<std::filesystem::path>& files) override;

private:
    void write(std::FILE* stream, const Text& text);

    mutable std::mutex mutex_;
    std::FILE* log_;
    std::FILE* list_;
    std::map<std::string, bool, std::less<>> checked_;
    std::map<std::string, Text, std::less<>> texts_;
    TextList titles_;
    std::vector<TextList> rows_;
    bool articles_unwritten_ = false;
};
