#pragma once
// A RunView for crawl tests: options from tables, every caption change recorded in order, and a
// hook that lets a test act (press stop, break the database) at a chosen caption.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "crawler/crawl/run_view.h"

class FakeRunView : public RunView {
public:
    std::set<std::string, std::less<>> checked;
    std::map<std::string, Text, std::less<>> texts;     // current texts, also what text_of gives
    std::vector<std::pair<std::string, Text>> captions; // every set_text, in order
    std::map<std::string, Text, std::less<>> appended;
    std::map<std::string, bool, std::less<>> enabled;
    std::vector<std::pair<Text, Text>> messages;
    TextList list_titles;
    std::vector<TextList> list_rows;
    std::function<void(std::string_view control, const Text& text)> on_caption;

    bool is_checked(std::string_view control) override { return checked.contains(control); }
    Text text_of(std::string_view control) override {
        auto found = texts.find(control);
        return found == texts.end() ? Text() : found->second;
    }
    void set_text(std::string_view control, const Text& text) override {
        texts[std::string(control)] = text;
        captions.emplace_back(control, text);
        if (on_caption)
            on_caption(control, text);
    }
    void append_text(std::string_view control, const Text& text) override {
        appended[std::string(control)] += text;
    }
    void set_enabled(std::string_view control, bool on) override {
        enabled[std::string(control)] = on;
    }
    void show_message(const Text& text, const Text& title) override {
        messages.emplace_back(text, title);
    }
    void open_address(const Text&) override {}
    void fill_list(const TextList& titles, const std::vector<int>&,
                   const std::vector<TextList>& rows) override {
        list_titles = titles;
        list_rows = rows;
    }

    // The texts that `control` was given, in order.
    TextList captions_of(std::string_view control) const {
        TextList found;
        for (const auto& [name, text] : captions)
            if (name == control)
                found.push_back(text);
        return found;
    }
};
