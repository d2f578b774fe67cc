/*
 * Sends a run's events to two streams, status lines and messages to the log and the result list to
 * the other, and keeps the last list, the query totals and two flags. The report method picks a
 * printer by event type; what it does not single out is printed from its control_changes. One
 * mutex guards both the kept values and the writes. It is not recursive, so a method holding it
 * may call write, but not print, print_text or print_message.
 */
#include "crawler/app/console_view.h"

#include "common/text/charset.h"
#include "crawler/app/control_names.h"
#include "crawler/app/json_lines.h"
#include "crawler/app/output_file_check.h"

namespace sitecrawler {

namespace {
// Every message of the program starts with its name, as the command-line errors do.
const Text message_prefix = "sitecrawler: ";

// Log lines end in "\n" on the console, whatever the window's edit box uses.
Text console_lines(const Text& text) {
    // "a\r\nb" becomes "a\nb\n"; a text that already ends in a newline gets no second one, and an
    // empty text becomes one blank line.
    Text lines;
    lines.reserve(text.size() + 1);
    for (char c : text)
        if (c != '\r')
            lines += c;
    if (lines.empty() || lines.back() != '\n')
        lines += '\n';
    return lines;
}

// The failure can arrive as DatabaseFailed or as the reason of RunEnded; both have to be
// recognised for it to be said only once.
bool is_database_failure(const RunEvent& event) {
    const auto* end = std::get_if<run_event::RunEnded>(&event);
    return std::holds_alternative<run_event::DatabaseFailed>(event) ||
           (end && end->why == RunEnd::database_failed);
}

// Tabs and line breaks inside a cell become blanks, as they would otherwise split it into more
// columns or rows.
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

ConsoleView::ConsoleView(std::FILE* log, std::FILE* list, ConsoleDetail detail, ListFormat format)
    : log_(log), list_(list), detail_(detail), format_(format) {}

void ConsoleView::print(const Text& line) {
    print_message(line);
}

void ConsoleView::inform(const Text& line) {
    if (detail_ != ConsoleDetail::quiet)
        print_message(line);
}

void ConsoleView::show_phase(RunPhase phase) {
    print_text(stop_hint(phase));
}

// The getters return copies, so a caller can go on reading while another thread reports a new
// list.
TextList ConsoleView::list_titles() const {
    std::lock_guard lock(mutex_);
    return titles_;
}

std::vector<TextList> ConsoleView::list_rows() const {
    std::lock_guard lock(mutex_);
    return rows_;
}

FileColumns ConsoleView::list_file_columns() const {
    std::lock_guard lock(mutex_);
    return file_columns_;
}

bool ConsoleView::articles_unwritten() const {
    std::lock_guard lock(mutex_);
    return articles_unwritten_;
}

std::optional<run_event::QueryTotals> ConsoleView::query_totals() const {
    std::lock_guard lock(mutex_);
    return query_totals_;
}

void ConsoleView::report(const RunEvent& event) {
    if (const auto* list = std::get_if<run_event::ResultList>(&event)) {
        print_list(*list);
    } else if (const auto* files = std::get_if<run_event::UnwrittenArticles>(&event)) {
        print_unwritten(*files);
    } else if (const auto* notice = std::get_if<run_event::UserNotice>(&event)) {
        const UserMessage message = notice_message(notice->what);
        print(message.title.empty() ? message.text : message.title + ": " + message.text);
    } else if (const auto* address = std::get_if<run_event::OpenAddress>(&event)) {
        print(address->url);
    } else if (const auto* totals = std::get_if<run_event::QueryTotals>(&event)) {
        {
            // The lock ends with this block because print_text takes the same mutex and would
            // deadlock.
            std::lock_guard lock(mutex_);
            query_totals_ = *totals;
        }
        print_text(query_totals_line(*totals));
    } else if (const auto* pace = std::get_if<run_event::QueryPace>(&event)) {
        print_text(query_pace_line(*pace));
    } else if (is_database_failure(event)) {
        // Handled ahead of the general branch, which would print the failure without the program's
        // name and drop it when quiet.
        print_database_failure(event);
    } else if (std::holds_alternative<run_event::LinksFound>(event)) {
        if (detail_ == ConsoleDetail::verbose)
            print_changes(event);
    } else {
        print_changes(event);
    }
}

// The log is printed, not kept: a long run's log would otherwise grow without bound. The start
// button's captions are left out: a console has no button to press.
void ConsoleView::print_changes(const RunEvent& event) {
    for (const ControlChange& change : control_changes(event))
        if (change.kind != ControlChange::Kind::set_enabled &&
            change.control != control::start_button)
            print_text(change.text);
}

// Said once: the window shows it again at the run's end only because the analysis had written
// over its label, and the console keeps every line.
void ConsoleView::print_database_failure(const RunEvent& event) {
    {
        std::lock_guard lock(mutex_);
        // Tested and set under one lock, so that of two reporting threads only one prints; the
        // lock is released before print_message takes it.
        if (database_failure_said_)
            return;
        database_failure_said_ = true;
    }
    for (const ControlChange& change : control_changes(event))
        if (change.kind == ControlChange::Kind::set_text && !change.text.empty())
            print_message(change.text);
}

// A status text; an emptied caption prints nothing.
void ConsoleView::print_text(const Text& text) {
    std::lock_guard lock(mutex_);
    // Emptiness is tested before console_lines, which would make a blank line of an empty text.
    if (!text.empty() && detail_ != ConsoleDetail::quiet)
        write(log_, console_lines(text));
}

void ConsoleView::print_message(const Text& text) {
    std::lock_guard lock(mutex_);
    // A text of several lines gets the prefix on its first line only.
    write(log_, message_prefix + console_lines(text));
}

void ConsoleView::print_list(const run_event::ResultList& list) {
    std::lock_guard lock(mutex_);
    // Each list replaces the one before it, so the getters never mix two lists.
    titles_ = list.titles;
    rows_ = list.rows;
    file_columns_ = {list.file_titles, list.file_cells};
    if (format_ == ListFormat::json_lines) {
        // These lines bypass write and its conversion from GBK, so result_json_line has to give
        // them in their final encoding.
        for (std::size_t row = 0; row < list.rows.size(); ++row)
            std::fputs((result_json_line(list, row) + "\n").c_str(), list_);
    } else {
        write(list_, joined_cells(list.titles));
        for (const TextList& row : list.rows)
            write(list_, joined_cells(row));
    }
    // Flushed at once, since a stream that goes to a file or pipe may otherwise hold the list back
    // in its buffer.
    std::fflush(list_);
}

void ConsoleView::print_summary(const RunCounts& counts) {
    // Called before the lock below, because print takes the mutex itself.
    print(run_summary_line(counts));
    if (format_ != ListFormat::json_lines)
        return;
    std::lock_guard lock(mutex_);
    std::fputs((summary_json_line(counts) + "\n").c_str(), list_);
    std::fflush(list_);
}

void ConsoleView::print_unwritten(const run_event::UnwrittenArticles& unwritten) {
    std::lock_guard lock(mutex_);
    for (const std::filesystem::path& file : unwritten.files)
        write(log_, message_prefix + unwritable_file_message(file) + "\n");
    // Once set, the flag stays: a later event without files does not clear it.
    articles_unwritten_ = articles_unwritten_ || !unwritten.files.empty();
}

void ConsoleView::write(std::FILE* stream, const Text& text) {
    // Callers pass GBK and must hold the mutex, so that lines of different threads do not mix.
    std::string utf8 = gbk_to_utf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

} // namespace sitecrawler
