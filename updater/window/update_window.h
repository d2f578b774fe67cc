#pragma once
// The updater's window. The update procedure runs on a worker std::thread and never touches a
// widget: everything it reports is posted to the window thread (see post()).
#include <QWidget>
#include <deque>
#include <filesystem>
#include <functional>
#include <thread>

#include "updater/update_procedure.h"

class QLabel;
class QProgressBar;
class QPushButton;

class UpdateWindow : public QWidget {
    Q_OBJECT
public:
    // Shows a message box with an OK button and returns when it is confirmed. Tests replace it.
    using MessagePresenter =
        std::function<void(QWidget* parent, const QString& text, const QString& title)>;

    UpdateWindow(std::filesystem::path program_dir, UpdateSettings settings,
                 QWidget* parent = nullptr);
    ~UpdateWindow() override;

    void set_message_presenter(MessagePresenter presenter) { present_ = std::move(presenter); }

    void start_update();  // 按钮_开始更新
    void cancel_update(); // 按钮_取消更新
    // Waits until the worker has ended (tests, closing).
    void join_worker();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class WindowView;

    QLabel* add_label(const char* name, int x, int y, int width, int height, const char* text);
    // The one place where the worker's reports cross to the window thread.
    void post(unsigned generation, std::function<void()> change);
    // Message boxes and the final close run one after another, each after the one before is
    // confirmed.
    void queue_dialog(std::function<void()> dialog);
    void show_message(const Text& text, const Text& title);

    std::filesystem::path program_dir_;
    UpdateSettings settings_;
    DownloadState state_;
    UpdateControl control_;
    std::thread worker_;
    unsigned generation_ = 0; // window thread only: reports of an older start are dropped
    std::deque<std::function<void()>> dialogs_;
    bool showing_dialog_ = false;
    MessagePresenter present_;

    QLabel* status_ = nullptr;
    QLabel* size_ = nullptr;
    QLabel* downloaded_ = nullptr;
    QLabel* speed_ = nullptr;
    QLabel* remaining_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
};

// The window program: skin, window, event loop. Returns the exit code.
int run_update_window(int argc, char** argv);
