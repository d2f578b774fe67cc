#pragma once
// What the crawl and the analysis see of the window. The main window, the headless runner and the
// tests implement it. Controls are named by their objectName (UTF-8, as in the window); texts are
// GBK. Every call comes from the crawl thread; implementations hand it to their own thread.
#include <filesystem>
#include <string_view>
#include <vector>

#include "common/text/text.h"

class RunView {
public:
    virtual ~RunView() = default;

    virtual bool is_checked(std::string_view control) = 0;
    virtual Text text_of(std::string_view control) = 0;
    virtual void set_text(std::string_view control, const Text& text) = 0;
    virtual void append_text(std::string_view control, const Text& text) = 0;
    virtual void set_enabled(std::string_view control, bool enabled) = 0;

    // Shows a message and returns when the user has closed it (the headless runner prints it).
    virtual void show_message(const Text& text, const Text& title) = 0;
    // Opens a web address in the system's browser.
    virtual void open_address(const Text& url) = 0;

    // Replaces the result list: column titles, their widths, and the rows' cells.
    virtual void fill_list(const TextList& titles, const std::vector<int>& widths,
                           const std::vector<TextList>& rows) = 0;

    // Called once after the analysis pass, only when article files could not be written: each
    // such file once, in the order of the first failure. A view with no one to tell ignores it.
    virtual void report_unwritten_articles(const std::vector<std::filesystem::path>& /*files*/) {}
};
