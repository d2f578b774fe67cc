#pragma once
// RunEvents that record what the analysis reports.
#include <filesystem>
#include <functional>
#include <vector>

#include "crawler/crawl/run_events.h"

class FakeEvents : public RunEvents {
public:
    std::vector<RunEvent> events; // every event, in order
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
    // Called after every event (a RowAnalysed ends every analysed row).
    std::function<void(const RunEvent&)> on_event;

    void report(const RunEvent& event) override {
        events.push_back(event);
        std::visit([this](const auto& e) { record(e); }, event);
        if (on_event)
            on_event(event);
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
