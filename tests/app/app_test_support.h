#pragma once
// The main window under test: a program folder of its own, a crawl that the test drives, message
// boxes answered by a hook.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "crawler/app/main_window.h"
#include "tests/support/temp_folder.h"

class QApplication;

namespace sitecrawler {

// The one QApplication of the test program (offscreen platform), made by its main.
QApplication& test_application();

// A crawl that does nothing but wait for the test: its page loop runs until the stop press (or,
// with `end_by_itself`, at once), then holds until `proceed`; it then reports the end of the crawl
// (the caption "正在执行url分析..") and holds until `finish_analysis`. Closing the program cuts
// both holds, stopping the analysis the second.
struct FakeCrawl {
    std::atomic<bool> end_by_itself{false};
    std::atomic<bool> proceed{true};
    std::atomic<bool> finish_analysis{true};
    std::atomic<int> runs{0};
    std::atomic<bool> saw_closing{false};
    std::atomic<bool> saw_wait_interrupted{false};
    std::atomic<bool> message_at_end{false}; // the run reports a notice for the user as it ends
    std::atomic<bool> database_fails{false}; // the start finds data.mdb unusable
    QString prepared_input;

    CrawlDriver driver();
};

class WindowFixture {
public:
    WindowFixture();
    ~WindowFixture();

    std::filesystem::path program_dir() const;
    // A new window over the same program folder (the old one is closed and destroyed first).
    MainWindow& open_window();
    MainWindow& window() { return *window_; }

    template <class Widget> Widget* control(const char* name) const {
        return window_->findChild<Widget*>(QString::fromUtf8(name));
    }
    QString caption() const;
    QString stop_label() const;
    bool button_enabled() const;
    void type_url(const QString& url);

    std::shared_ptr<FakeCrawl> crawl = std::make_shared<FakeCrawl>();
    QStringList messages; // "title|text" of every message box shown

private:
    TempFolder folder_;
    std::unique_ptr<MainWindow> window_;
};

// Catches the http(s) addresses the program opens in the browser while it lives.
class OpenedAddresses : public QObject {
    Q_OBJECT
public:
    OpenedAddresses();
    ~OpenedAddresses() override;
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// Waits (processing events) until `done` holds or 5 s have passed; gives `done`.
bool wait_for(const std::function<bool()>& done);

} // namespace sitecrawler
