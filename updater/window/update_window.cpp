#include "updater/window/update_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTranslator>

#include "common/platform/program_dir.h"
#include "common/qt/qt_text.h"
#include "common/qt/qt_translation.h"
#include "common/qt/skin.h"
#include "common/qt/window_application.h"
#include "updater/window/headless_update.h"
#include "updater/window/update_texts.h"

namespace updater {

namespace {
QString window_title() {
    return QStringLiteral("Zorvan软件更新");
}
} // namespace

// What the worker reports, posted to the window. Each instance belongs to one start.
class WindowView : public UpdateView {
public:
    WindowView(UpdateWindow& window, unsigned generation)
        : window_(window), generation_(generation) {}

    void status(DownloadStatus status) override {
        post([status](UpdateWindow& w) { w.status_->setText(to_qstring(status_text(status))); });
    }
    void total_size(const Text& size) override {
        post([size](UpdateWindow& w) { w.size_->setText(to_qstring(size)); });
    }
    void progress(const DownloadProgress& progress) override {
        post([progress](UpdateWindow& w) {
            w.downloaded_->setText(to_qstring(progress.downloaded_text));
            w.speed_->setText(to_qstring(progress.speed_text));
            w.remaining_->setText(to_qstring(progress.remaining_text));
            w.progress_->setValue(progress.percent);
        });
    }
    void set_start_enabled(bool enabled) override {
        post([enabled](UpdateWindow& w) { w.start_->setEnabled(enabled); });
    }
    void install_started() override {
        post([](UpdateWindow& w) { w.cancel_button_->setEnabled(false); });
    }
    void reset_progress() override {
        post([](UpdateWindow& w) { w.progress_->setValue(0); });
    }
    void show_message(UpdateMessage message) override {
        const MessageText shown = message_text(message);
        post([shown](UpdateWindow& w) { w.show_message(shown.text, shown.title); });
    }
    void finish() override {
        post([](UpdateWindow& w) { w.queue_dialog([&w] { w.close(); }); });
    }

private:
    void post(std::function<void(UpdateWindow&)> change) {
        UpdateWindow* window = &window_;
        window_.post(generation_, [window, change = std::move(change)] { change(*window); });
    }

    UpdateWindow& window_;
    unsigned generation_;
};

UpdateWindow::UpdateWindow(std::filesystem::path program_dir, UpdateSettings settings,
                           QWidget* parent)
    : QWidget(parent), program_dir_(std::move(program_dir)), settings_(std::move(settings)) {
    setWindowTitle(window_title());
    setGeometry(50, 50, 415, 266);
    status_ = add_label("标签2", 16, 8, 336, 16, "下载状态");
    add_label("标签9", 24, 24, 56, 25, "文件大小");
    size_ = add_label("标签1", 80, 24, 56, 24, "");
    add_label("标签8", 24, 56, 56, 24, "已经下载");
    downloaded_ = add_label("标签3", 80, 56, 56, 24, "");
    add_label("标签7", 24, 88, 56, 32, "下载速度");
    speed_ = add_label("标签4", 80, 96, 56, 16, "");
    add_label("标签6", 24, 120, 56, 24, "剩余时间");
    remaining_ = add_label("标签5", 80, 120, 56, 24, "");
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("进度条1"));
    progress_->setGeometry(24, 152, 384, 24);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    start_ = new QPushButton(QStringLiteral("开始更新"), this);
    start_->setObjectName(QStringLiteral("按钮_开始更新"));
    start_->setGeometry(72, 184, 80, 32);
    cancel_button_ = new QPushButton(QStringLiteral("取消更新"), this);
    cancel_button_->setObjectName(QStringLiteral("按钮_取消更新"));
    cancel_button_->setGeometry(240, 184, 80, 32);
    connect(start_, &QPushButton::clicked, this, &UpdateWindow::start_update);
    connect(cancel_button_, &QPushButton::clicked, this, &UpdateWindow::cancel_update);
}

UpdateWindow::~UpdateWindow() {
    control_.request_cancel();
    join_worker();
}

QLabel* UpdateWindow::add_label(const char* name, int x, int y, int width, int height,
                                const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(x, y, width, height);
    return label;
}

void UpdateWindow::start_update() {
    // The previous worker has been cancelled or has finished; it ends within a moment.
    join_worker();
    ++generation_;
    control_.reset();
    start_->setEnabled(false);
    cancel_button_->setEnabled(true);
    worker_ = std::thread([this, generation = generation_] {
        WindowView view(*this, generation);
        run_update(program_dir_, state_, settings_, view, control_);
    });
}

void UpdateWindow::cancel_update() {
    // Once the install has begun the press is ignored: the install runs to its end and what it
    // reports is shown. The button is disabled then too, but a press may come first.
    if (!control_.request_cancel())
        return;
    ++generation_; // whatever the worker posted before it saw the flag is dropped
    start_->setEnabled(true);
    progress_->setValue(0);
    for (QLabel* label : {size_, downloaded_, speed_, remaining_})
        label->clear();
    status_->setText(QStringLiteral("下载已取消"));
}

void UpdateWindow::join_worker() {
    if (worker_.joinable())
        worker_.join();
}

// Worker to window: queued, so the change runs on the window thread; a change from a start that
// has since been cancelled is dropped there.
void UpdateWindow::post(unsigned generation, std::function<void()> change) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, change = std::move(change)] {
            if (generation == generation_)
                change();
        },
        Qt::QueuedConnection);
}

void UpdateWindow::queue_dialog(std::function<void()> dialog) {
    dialogs_.push_back(std::move(dialog));
    if (showing_dialog_)
        return;
    showing_dialog_ = true;
    while (!dialogs_.empty()) {
        auto next = std::move(dialogs_.front());
        dialogs_.pop_front();
        next();
    }
    showing_dialog_ = false;
}

void UpdateWindow::show_message(const Text& text, const Text& title) {
    queue_dialog(
        [this, text, title] { messages_.show(this, to_qstring(title), to_qstring(text)); });
}

void UpdateWindow::closeEvent(QCloseEvent* event) {
    detach_skin(*qApp);
    control_.request_cancel();
    join_worker();
    event->accept();
}

int run_update_window(int argc, char** argv) {
    const std::unique_ptr<QApplication> application = make_window_application(argc, argv, "update");
    if (!application)
        return 1;
    QTranslator translator;
    load_qt_translation(*application, translator);
    attach_skin(*application);
    UpdateWindow window(program_directory(), read_update_settings(program_directory()));
    window.show();
    application->exec();
    return 0;
}

int refuse_update_window(int argc, char** argv, const Text& message) {
    const std::unique_ptr<QApplication> application = make_window_application(argc, argv, "update");
    if (!application) // the refusal still reaches the user, on the console
        return refuse_headless_update(message);
    QTranslator translator;
    load_qt_translation(*application, translator);
    WindowMessages().show(nullptr, window_title(), to_qstring(message));
    return 1;
}

} // namespace updater
