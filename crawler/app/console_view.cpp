#include "crawler/app/console_view.h"

#include "common/platform/file_names.h"
#include "common/text/charset.h"

namespace {
// Log lines end in "\n" on the console, whatever the window's edit box uses.
Text console_lines(const Text& text) {
    Text lines;
    lines.reserve(text.size() + 1);
    for (char c : text)
        if (c != '\r')
            lines += c;
    if (lines.empty() || lines.back() != '\n')
        lines += '\n';
    return lines;
}

Text joined_cells(const TextList& cells) {
    Text line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += '\t';
        for (char c : cells[i])
            line += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    }
    return line + '\n';
}
} // namespace

ConsoleView::ConsoleView(std::FILE* log, std::FILE* list) : log_(log), list_(list) {}

void ConsoleView::set_checked(std::string_view control, bool checked) {
    std::lock_guard lock(mutex_);
    checked_.insert_or_assign(std::string(control), checked);
}

void ConsoleView::set_value(std::string_view control, const Text& text) {
    std::lock_guard lock(mutex_);
    texts_.insert_or_assign(std::string(control), text);
}

void ConsoleView::print(const Text& line) {
    std::lock_guard lock(mutex_);
    write(log_, console_lines(line));
}

TextList ConsoleView::list_titles() const {
    std::lock_guard lock(mutex_);
    return titles_;
}

std::vector<TextList> ConsoleView::list_rows() const {
    std::lock_guard lock(mutex_);
    return rows_;
}

bool ConsoleView::articles_unwritten() const {
    std::lock_guard lock(mutex_);
    return articles_unwritten_;
}

bool ConsoleView::is_checked(std::string_view control) {
    std::lock_guard lock(mutex_);
    auto found = checked_.find(control);
    return found != checked_.end() && found->second;
}

Text ConsoleView::text_of(std::string_view control) {
    std::lock_guard lock(mutex_);
    auto found = texts_.find(control);
    return found == texts_.end() ? Text() : found->second;
}

void ConsoleView::set_text(std::string_view control, const Text& text) {
    std::lock_guard lock(mutex_);
    texts_.insert_or_assign(std::string(control), text);
    if (!text.empty())
        write(log_, console_lines(text));
}

// The log is printed, not kept: a long run's log would otherwise grow without bound.
void ConsoleView::append_text(std::string_view, const Text& text) {
    std::lock_guard lock(mutex_);
    if (!text.empty())
        write(log_, console_lines(text));
}

void ConsoleView::set_enabled(std::string_view, bool) {}

void ConsoleView::show_message(const Text& text, const Text& title) {
    print(title.empty() ? text : title + ": " + text);
}

void ConsoleView::open_address(const Text& url) {
    print(url);
}

void ConsoleView::fill_list(const TextList& titles, const std::vector<int>&,
                            const std::vector<TextList>& rows) {
    std::lock_guard lock(mutex_);
    titles_ = titles;
    rows_ = rows;
    write(list_, joined_cells(titles));
    for (const TextList& row : rows)
        write(list_, joined_cells(row));
    std::fflush(list_);
}

void ConsoleView::report_unwritten_articles(const std::vector<std::filesystem::path>& files) {
    std::lock_guard lock(mutex_);
    for (const std::filesystem::path& file : files)
        write(log_, "无法写入文件："_gbk + gbk_from_path(file) + "\n");
    articles_unwritten_ = articles_unwritten_ || !files.empty();
}

void ConsoleView::write(std::FILE* stream, const Text& text) {
    std::string utf8 = gbk_to_utf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
}
