#pragma once
// The main window of sitecrawler: the input, the start/stop toggle, the analysis options, the
// progress labels, the result list and the log box, placed at their places named by their
// objectName (a larger window gives the result list the room: window_controls.h). The window keeps
// the phase of its run (RunPhase), which the start button shows: idle, crawling, stopping while a
// stop is waited for, closing, and analysing from the end of the crawl (also after a run has
// finished by itself) until the next press. It publishes the options to the run whenever one of
// their controls changes.
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include <QSystemTrayIcon>
#include <QWidget>

#include "common/platform/settings.h"
#include "common/qt/message_box.h"
#include "crawler/app/option_boxes.h"
#include "crawler/app/run_captions.h"
#include "crawler/run/run_session.h"

class QAction;
class QCheckBox;
class QCloseEvent;
class QResizeEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace sitecrawler {

class AnnouncementLoader;
class WindowView;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // `program_dir` is where the data lives (data_directory(): the program folder when portable).
    explicit MainWindow(std::filesystem::path program_dir, CrawlDriver driver = crawl_driver());
    ~MainWindow() override;

    const std::filesystem::path& program_dir() const { return program_dir_; }
    std::filesystem::path settings_file() const { return ::settings_file(program_dir_); }
    RunState& run_state() { return session_->state(); }
    RunPhase run_phase() const { return phase_; }
    bool run_active() const { return session_->running(); }
    // The run's last event has reached the window (its list and log are final).
    bool run_ended() const { return run_ended_; }

    // Start-up steps (window_main.cpp runs them in order).
    bool database_present() const;
    void start_memory_timer();
    void show_version_in_title(const QString& version); // title + "版本" + version ("1.0")
    void open_announcement();
    // When data.mdb holds the rows of a finished run, the list shows them as the run left it.
    void show_finished_run();

    // The click of 按钮_开始采集 (also Enter in 编辑框_待采集URL).
    void on_start_clicked();
    // A click on the notification icon.
    void on_tray_activated(QSystemTrayIcon::ActivationReason reason);

    // Message boxes of the window and of the run (title, text); returns when closed.
    void show_message(const QString& title, const QString& text);
    void set_message_hook(MessageHook hook) { messages_.set_hook(std::move(hook)); }
    // The question whether to continue an unfinished run.
    void set_question_hook(QuestionHook hook) { messages_.set_question_hook(std::move(hook)); }
    // Whether a notification area exists (QSystemTrayIcon::isSystemTrayAvailable by default).
    void set_tray_check(std::function<bool()> tray_available);
    // The notice of the notification icon (QSystemTrayIcon::showMessage by default).
    void set_tray_notice_hook(MessageHook hook) { tray_notice_hook_ = std::move(hook); }
    // The 1000 ms waits of the stop and close sequences.
    void set_stop_poll_ms(int ms) { stop_poll_ms_ = ms; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void create_controls();
    void connect_controls();
    void on_box_clicked(OptionBox box);
    void publish_options();
    void set_phase(RunPhase phase);
    void refuse_input();
    void start_run(const Text& input, TextList listed = {});
    RunRequest run_request(const Text& input, TextList listed);
    // The result menu's 导入URL列表检查: the file's URLs checked as a list run, its bad lines in
    // the log.
    void check_url_list(const std::filesystem::path& file);
    void log_line(const Text& line);
    void show_recorded_options(const RunOptions& options);
    void stop_run();
    void on_run_ended(RunEnd why);
    void notify_tray(const QString& text);
    void say_watched_site_changes(const RunContext& run);
    QSystemTrayIcon& tray_icon();
    void wait_until_crawl_idle();
    void join_crawl_thread();
    void hide_to_tray();

    QPushButton* start_button() const;
    QLineEdit* url_edit() const;
    QLabel* stop_label() const;
    QPlainTextEdit* log_box() const;
    QTreeWidget* url_list() const;

    std::filesystem::path program_dir_;
    long long history_before_run_ = 0; // the history's last run when this run started
    std::unique_ptr<WindowView> view_;
    std::unique_ptr<RunSession> session_;
    std::unique_ptr<AnnouncementLoader> announcement_;

    WindowMessages messages_;
    std::function<bool()> tray_available_;
    MessageHook tray_notice_hook_;
    QSystemTrayIcon* tray_ = nullptr;
    QTimer* memory_timer_ = nullptr;
    QAction* url_list_item_ = nullptr; // enabled while no run goes
    int stop_poll_ms_ = 1000;
    RunPhase phase_ = RunPhase::idle;
    bool close_pending_ = false; // closed during the stop sequence: close when it ends
    bool stop_waiting_ = false;  // a stop sequence waits for the run
    bool run_ended_ = false;
};

} // namespace sitecrawler
