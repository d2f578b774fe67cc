#pragma once
// The window as the crawl thread sees it: the run's events, turned into control changes by
// run_captions, applied to the widgets on the window thread only. Changes are queued and applied
// in order by one posted drain (appends to the same control merged, so thousands of log lines cost
// a few repaints); message boxes wait for the window thread, which always processes its events,
// also inside its nested waits. The options go the other way, without this view (RunState).
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include <QObject>
#include <QString>

#include "crawler/app/run_captions.h"

class QWidget;

namespace sitecrawler {

class WindowView final : public QObject, public RunEvents {
public:
    // `window` holds the controls as direct children named by objectName; `show_message` shows
    // a message box and returns when it is closed (on the window thread).
    WindowView(QWidget& window, std::function<void(const QString&, const QString&)> show_message);

    // A UserNotice, and UnwrittenArticles (one message box titled as the window), show their
    // box after the run's queued changes have landed and return when it is closed.
    void report(const RunEvent& event) override;

    // Called on the window thread when the CrawlEnded of the run lands, in order with the
    // changes around it.
    void set_crawl_ended_hook(std::function<void()> hook) { crawl_ended_ = std::move(hook); }
    // Likewise for the RunEnded of the run, after its result list has landed.
    void set_run_ended_hook(std::function<void(RunEnd)> hook) { run_ended_ = std::move(hook); }

    // Window thread: applies every queued update now.
    void apply_pending();
    // Window thread, when the window closes with a run still active: from now on no message box
    // is shown and nothing is queued. The crawl thread then never waits for the window thread.
    void detach();
    // Window thread: updates and message boxes reach the window again.
    void reattach();

private:
    struct Update {
        std::string control;
        QString appended;            // an append to `control`
        std::function<void()> apply; // anything else (empty for an append)
    };

    void apply_changes(const std::vector<ControlChange>& changes);
    void fill_list(const run_event::ResultList& list);
    void open_address(const Text& url);
    // Runs `show_box` on the window thread after the queued changes and returns when it has;
    // nothing when detached.
    void show_message_box(const std::function<void()>& show_box);
    void queue(Update update);
    void queue_apply(std::function<void()> apply);
    QWidget* control(std::string_view name) const;

    QWidget& window_;
    std::function<void(const QString&, const QString&)> show_message_;
    std::function<void()> crawl_ended_;
    std::function<void(RunEnd)> run_ended_;

    std::mutex mutex_;
    std::deque<Update> pending_;
    bool detached_ = false;
};

} // namespace sitecrawler
