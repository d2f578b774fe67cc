#pragma once
// RunEvents for tests: every event recorded in order, what the analysis reports gathered by kind,
// and a hook that lets a test act (press stop, break the database) at a chosen event.
#include <filesystem>
#include <functional>
#include <vector>

#include "crawler/crawl/run_events.h"

namespace sitecrawler {

class FakeRunEvents : public RunEvents {
public:
    std::vector<RunEvent> events; // every event, in order
    // Called after every event (a RowAnalysed ends every analysed row).
    std::function<void(const RunEvent&)> on_event;

    // The progress-log events as lines, in order: "analysing URL", "collected TITLE", "collected
    // TITLE originality=R", "collected not-indexed TITLE ...".
    Text log;
    std::vector<run_event::RowAnalysed> rows_analysed;
    std::vector<Notice> notices;
    std::vector<Text> opened;
    TextList list_titles;
    std::vector<int> list_widths;
    std::vector<TextList> list_rows;
    int list_fills = 0;
    std::vector<std::filesystem::path> unwritten; // what the last report named
    int unwritten_reports = 0;
    int list_fills_at_report = -1;

    void report(const RunEvent& event) override {
        events.push_back(event);
        std::visit([this](const auto& e) { record(e); }, event);
        if (on_event)
            on_event(event);
    }

    // The events of one kind, in order.
    template <class Event> std::vector<Event> all() const {
        std::vector<Event> found;
        for (const RunEvent& event : events)
            if (const auto* match = std::get_if<Event>(&event))
                found.push_back(*match);
        return found;
    }
    // The position of every event of one kind.
    template <class Event> std::vector<std::size_t> positions() const {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < events.size(); ++i)
            if (std::holds_alternative<Event>(events[i]))
                found.push_back(i);
        return found;
    }

private:
    void record(const run_event::AnalysingUrl& e) { log += "analysing " + e.url + "\n"; }
    void record(const run_event::ArticleCollected& e) {
        log += "collected " + Text(e.not_indexed ? "not-indexed " : "") + e.title;
        if (e.originality)
            log += " originality=" + *e.originality;
        log += "\n";
    }
    void record(const run_event::RowAnalysed& e) { rows_analysed.push_back(e); }
    void record(const run_event::UserNotice& e) { notices.push_back(e.what); }
    void record(const run_event::OpenAddress& e) { opened.push_back(e.url); }
    void record(const run_event::ResultList& e) {
        list_titles = e.titles;
        list_widths = e.widths;
        list_rows = e.rows;
        ++list_fills;
    }
    void record(const run_event::UnwrittenArticles& e) {
        unwritten = e.files;
        ++unwritten_reports;
        list_fills_at_report = list_fills;
    }
    template <class Other> void record(const Other&) {}
};

} // namespace sitecrawler
