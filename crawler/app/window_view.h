#pragma once
// The window as the crawl thread sees it. Every RunView call comes from the crawl thread; the
// widgets are touched on the window thread only. Updates are queued and applied in order by one
// posted drain (appends to the same control merged, so thousands of log lines cost a few
// repaints); reads and the message box wait for the window thread, which always processes its
// events, also inside its nested waits.
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <QObject>
#include <QString>

#include "crawler/crawl/run_view.h"

class QWidget;

class WindowView final : public QObject, public RunView {
public:
    // `window` holds the controls as direct children named by objectName; `show_message` shows
    // a message box and returns when it is closed (on the window thread).
    WindowView(QWidget& window, std::function<void(const QString&, const QString&)> show_message);

    bool is_checked(std::string_view control) override;
    Text text_of(std::string_view control) override;
    void set_text(std::string_view control, const Text& text) override;
    void append_text(std::string_view control, const Text& text) override;
    void set_enabled(std::string_view control, bool enabled) override;
    void show_message(const Text& text, const Text& title) override;
    void open_address(const Text& url) override;
    void fill_list(const TextList& titles, const std::vector<int>& widths,
                   const std::vector<TextList>& rows) override;
    // One message box, titled as the window, after the run's queued updates have landed.
    void report_unwritten_articles(const std::vector<std::filesystem::path>& files) override;

    // Window thread: applies every queued update now.
    void apply_pending();
    // Window thread, when the window closes with a run still active: from now on reads answer
    // from the values the controls have now, no message box is shown, nothing is queued. The
    // crawl thread then never waits for the window thread.
    void detach();
    // Window thread: reads and updates reach the window again.
    void reattach();

private:
    struct Update {
        std::string control;
        QString appended;            // an append to `control`
        std::function<void()> apply; // anything else (empty for an append)
    };

    void queue(Update update);
    void queue_apply(std::function<void()> apply);
    QWidget* control(std::string_view name) const;
    template <class Read> auto read(Read read_on_window) -> decltype(read_on_window());

    QWidget& window_;
    std::function<void(const QString&, const QString&)> show_message_;

    std::mutex mutex_;
    std::deque<Update> pending_;
    bool detached_ = false;
    std::map<std::string, bool, std::less<>> checked_snapshot_;
    std::map<std::string, Text, std::less<>> text_snapshot_;
};
