#pragma once
// A RunView that answers from tables and records what the analysis shows.
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "crawler/crawl/run_view.h"

class FakeView : public RunView {
public:
    std::set<std::string, std::less<>> checked;
    std::map<std::string, Text, std::less<>> texts;
    std::map<std::string, Text, std::less<>> captions;
    std::map<std::string, Text, std::less<>> appended;
    std::vector<std::pair<Text, Text>> messages; // (text, title)
    std::vector<Text> opened;
    TextList list_titles;
    std::vector<int> list_widths;
    std::vector<TextList> list_rows;
    int list_fills = 0;
    std::vector<std::filesystem::path> unwritten; // what the last report named
    int unwritten_reports = 0;
    int list_fills_at_report = -1;
    // Called after every caption change (the progress caption ends every analysed row).
    std::function<void(std::string_view control, const Text& text)> on_caption;

    void check(std::initializer_list<std::string> controls) {
        for (const auto& control : controls)
            checked.insert(control);
    }

    bool is_checked(std::string_view control) override { return checked.contains(control); }
    Text text_of(std::string_view control) override {
        auto found = texts.find(control);
        return found == texts.end() ? Text() : found->second;
    }
    void set_text(std::string_view control, const Text& text) override {
        captions[std::string(control)] = text;
        if (on_caption)
            on_caption(control, text);
    }
    void append_text(std::string_view control, const Text& text) override {
        appended[std::string(control)] += text;
    }
    void set_enabled(std::string_view, bool) override {}
    void show_message(const Text& text, const Text& title) override {
        messages.emplace_back(text, title);
    }
    void open_address(const Text& url) override { opened.push_back(url); }
    void fill_list(const TextList& titles, const std::vector<int>& widths,
                   const std::vector<TextList>& rows) override {
        list_titles = titles;
        list_widths = widths;
        list_rows = rows;
        ++list_fills;
    }
    void report_unwritten_articles(const std::vector<std::filesystem::path>& files) override {
        unwritten = files;
        ++unwritten_reports;
        list_fills_at_report = list_fills;
    }
};
