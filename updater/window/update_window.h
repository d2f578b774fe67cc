#pragma once
// The updater's window. The update procedure runs on a worker std::thread and never touches a
// widget: everything it reports is posted to the window thread (see post()).
#include <QWidget>
#include <deque>
#include <filesystem>
#include <functional>
#include <thread>

#include "common/qt/message_box.h"
#include "updater/update_procedure.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace updater {

class UpdateWindow : public QWidget {
    Q_OBJECT
public:
    UpdateWindow(std::filesystem::path program_dir, UpdateSettings settings,
                 QWidget* parent = nullptr);
    ~UpdateWindow() override;

    // Message boxes (OK button only) return when confirmed; tests answer them through a hook.
    void set_message_hook(MessageHook hook) { messages_.set_hook(std::move(hook)); }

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
    WindowMessages messages_;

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
// The message (GBK) in a box instead of the window; 1.
int refuse_update_window(int argc, char** argv, const Text& message);

} // namespace updater
