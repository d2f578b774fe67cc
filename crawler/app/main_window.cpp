#include "crawler/app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>

#include "common/platform/memory.h"
#include "common/qt/qt_text.h"
#include "common/qt/skin.h"
#include "common/text/charset.h"
#include "crawler/app/alert_text.h"
#include "crawler/app/announcement.h"
#include "crawler/app/control_names.h"
#include "crawler/app/event_wait.h"
#include "crawler/app/result_list/column_menu.h"
#include "crawler/app/result_list/list_snapshot.h"
#include "crawler/app/result_list/result_menu.h"
#include "crawler/app/result_list/url_list_item.h"
#include "crawler/app/run_summary.h"
#include "crawler/app/settings_io.h"
#include "crawler/app/sites_dialog.h"
#include "crawler/app/url_list_check.h"
#include "crawler/app/window_controls.h"
#include "crawler/app/window_options.h"
#include "crawler/app/window_view.h"
#include "crawler/crawl/host.h"
#include "crawler/crawl/url_list.h"
#include "crawler/store/url_store.h"
#include "crawler/watch/run_alert.h"
#include "crawler/watch/sites_file.h"

// Resources live in the static library; Q_INIT_RESOURCE must be called outside any namespace.
static void init_app_resources() {
    Q_INIT_RESOURCE(sitecrawler);
}

namespace sitecrawler {

namespace {
const QString window_title = QStringLiteral("Zorvan文章采集工具");
constexpr int memory_interval_ms = 3000;
constexpr int join_poll_ms = 20;

template <class Widget> Widget* named(const QWidget* window, std::string_view name) {
    return window->findChild<Widget*>(QString::fromUtf8(name.data(), qsizetype(name.size())),
                                      Qt::FindDirectChildrenOnly);
}
} // namespace

MainWindow::MainWindow(std::filesystem::path program_dir, CrawlDriver driver)
    : program_dir_(std::move(program_dir)),
      tray_available_(&QSystemTrayIcon::isSystemTrayAvailable) {
    init_app_resources();
    setWindowTitle(window_title);
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    setGeometry(50, 50, window_width, window_height);
    setMinimumSize(window_width, window_height);
    create_window_controls(*this);
    connect_controls();
    view_ = std::make_unique<WindowView>(
        *this, [this](const QString& title, const QString& text) { show_message(title, text); });
    view_->set_crawl_ended_hook([this] {
        // Also while a stop press waits: a press during the analysis stops it.
        if (phase_ == RunPhase::crawling || phase_ == RunPhase::stopping)
            phase_ = RunPhase::analysing;
    });
    view_->set_run_ended_hook([this](RunEnd why) { on_run_ended(why); });
    session_ = std::make_unique<RunSession>(program_dir_, *view_, std::move(driver));
    publish_options();
    attach_result_menu(url_list(), program_dir_, load_index_query_page(settings_file()));
    attach_column_menu(*url_list(), settings_file());
    url_list_item_ =
        add_url_list_item(url_list(), program_dir_,
                          [this](const std::filesystem::path& file) { check_url_list(file); });
    add_sites_item(url_list(), program_dir_);
}

MainWindow::~MainWindow() {
    if (session_->running()) {
        // Gone without the close sequence: the run must not wait for this thread any more.
        view_->detach();
        session_->close();
        while (!session_->thread_done())
            QCoreApplication::processEvents(QEventLoop::AllEvents, join_poll_ms);
        session_->join();
    }
}

QPushButton* MainWindow::start_button() const {
    return named<QPushButton>(this, control::start_button);
}
QLineEdit* MainWindow::url_edit() const {
    return named<QLineEdit>(this, control::start_url);
}
QLabel* MainWindow::stop_label() const {
    return named<QLabel>(this, control::stop_label);
}
QPlainTextEdit* MainWindow::log_box() const {
    return named<QPlainTextEdit>(this, control::progress_log);
}
QTreeWidget* MainWindow::url_list() const {
    return named<QTreeWidget>(this, control::result_list);
}

void MainWindow::connect_controls() {
    connect(start_button(), &QPushButton::clicked, this, [this] { on_start_clicked(); });
    connect(url_edit(), &QLineEdit::returnPressed, this, [this] { on_start_clicked(); });
    for (const OptionBoxControl& box : option_box_controls()) {
        auto* check_box = named<QCheckBox>(this, box.control);
        connect(check_box, &QCheckBox::toggled, this, [this] { publish_options(); });
        connect(check_box, &QCheckBox::clicked, this,
                [this, clicked = box.box] { on_box_clicked(clicked); });
    }
    connect(named<QLineEdit>(this, control::min_words), &QLineEdit::textChanged, this,
            [this] { publish_options(); });
}

void MainWindow::on_box_clicked(OptionBox box) {
    RunOptions options = options_shown(*this);
    apply_box_click(options, box);
    show_options(*this, options);
}

// The run takes a copy once per page and row: it never waits for this thread.
void MainWindow::publish_options() {
    session_->state().options.publish(options_shown(*this));
}

void MainWindow::set_phase(RunPhase phase) {
    phase_ = phase;
    start_button()->setText(to_qstring(button_caption(phase)));
    if (url_list_item_)
        url_list_item_->setEnabled(phase == RunPhase::idle);
}

bool MainWindow::database_present() const {
    return session_->database_present();
}

void MainWindow::start_memory_timer() {
    if (!memory_timer_) {
        memory_timer_ = new QTimer(this);
        memory_timer_->setObjectName(QStringLiteral("memory_timer"));
        connect(memory_timer_, &QTimer::timeout, this, [] { trim_memory(); });
    }
    memory_timer_->start(memory_interval_ms);
}

void MainWindow::show_version_in_title(const QString& version) {
    setWindowTitle(window_title + QStringLiteral("版本") + version);
}

void MainWindow::open_announcement() {
    const AnnouncementSettings settings = load_announcement_settings(settings_file(), program_dir_);
    named<QLabel>(this, "超级链接框1")->setText(link_html(settings.home_text, settings.home_url));
    if (!announcement_)
        announcement_ = std::make_unique<AnnouncementLoader>(
            *named<QTextBrowser>(this, "超文本浏览框1"), program_dir_);
    announcement_->show(settings.page_url);
}

void MainWindow::show_message(const QString& title, const QString& text) {
    messages_.show(isVisible() ? this : nullptr, title, text);
}

void MainWindow::set_tray_check(std::function<bool()> tray_available) {
    tray_available_ = std::move(tray_available);
}

void MainWindow::refuse_input() {
    url_edit()->setFocus();
    show_message(windowTitle(), to_qstring(refused_input_message()));
}

void MainWindow::on_start_clicked() {
    if (phase_ == RunPhase::stopping || phase_ == RunPhase::closing)
        return; // a stop or close sequence is already waiting; its end restores the caption
    // A press during a run stops it whatever the input shows: a list run has none of its own.
    if (phase_ != RunPhase::idle) {
        stop_run();
        return;
    }
    const Text input = from_qstring(url_edit()->text());
    if (input.empty()) {
        refuse_input();
        return;
    }
    start_run(input);
}

// The input stays as typed: the list is this run's, the input the site of the next.
void MainWindow::check_url_list(const std::filesystem::path& file) {
    if (phase_ != RunPhase::idle)
        return;
    const std::optional<UrlList> list = read_url_list(file);
    if (!list || list->urls.empty()) {
        show_message(windowTitle(), to_qstring(list ? empty_url_list_message(file)
                                                    : unreadable_url_list_message(file)));
        return;
    }
    const Text first = list->urls.front();
    start_run(first, list->urls);
    if (run_active())
        for (const UrlListProblem& problem : list->problems)
            log_line(url_list_problem_message(problem));
}

void MainWindow::start_run(const Text& input, TextList listed) {
    publish_options();
    const StartOutcome checked = session_->check(run_request(input, std::move(listed)));
    if (checked.refusal == StartRefusal::unusable_input) {
        refuse_input();
        return;
    }
    if (checked.refusal == StartRefusal::bad_pattern) {
        show_message(windowTitle(), to_qstring(bad_pattern_message(*checked.pattern)));
        return;
    }
    if (checked.refusal == StartRefusal::bad_setting) {
        show_message(windowTitle(), to_qstring(bad_setting_message(*checked.pattern)));
        return;
    }
    url_list()->clear();
    run_ended_ = false;
    history_before_run_ = last_history_id(program_dir_);
    set_phase(RunPhase::crawling);
    log_box()->clear();
    const StartOutcome prepared = session_->prepare();
    if (!prepared.ok()) {
        set_phase(RunPhase::idle);
        if (prepared.refusal == StartRefusal::database_failed)
            show_message(windowTitle(), to_qstring(db_open_failed_text()));
        return;
    }
    if (prepared.resumed)
        show_recorded_options(session_->state().options.current());
    session_->start();
}

// An unfinished run of the same input is continued when the user says so.
RunRequest MainWindow::run_request(const Text& input, TextList listed) {
    return RunRequest{
        .input = input,
        .url_list = std::move(listed),
        .resume = ResumeRule::ask,
        .continue_unfinished =
            [this] { return messages_.ask(this, windowTitle(), to_qstring(continue_question())); },
    };
}

void MainWindow::show_recorded_options(const RunOptions& options) {
    show_options(*this, options);
    named<QLineEdit>(this, control::min_words)->setText(QString::number(options.min_words));
    publish_options();
}

// Both sequences wait in steps of stop_poll_ms_ (the first step before the first look) until the
// crawl is no longer busy; a crawl thread that has ended counts as not busy.
void MainWindow::wait_until_crawl_idle() {
    do {
        wait_ms(stop_poll_ms_);
    } while (session_->state().crawl_busy == 1 &&
             !(session_->running() && session_->thread_done()));
}

void MainWindow::join_crawl_thread() {
    if (!session_->running())
        return;
    while (!session_->thread_done())
        wait_ms(join_poll_ms);
    session_->join();
    view_->apply_pending(); // the run's last updates land before the captions below
}

// A press during the crawl ends the crawl and waits for the analysis of what it found; a press
// during the analysis (also while that first press waits) ends the analysis after the row in
// hand, leaving the run to be continued; a press after the run ends it.
void MainWindow::stop_run() {
    // The pass clears crawl_busy as it ends: a press after that ends a run that is done.
    const bool stops_analysis = phase_ == RunPhase::analysing && session_->state().crawl_busy == 1;
    set_phase(RunPhase::stopping);
    start_button()->setEnabled(false);
    if (stops_analysis) {
        stop_label()->setText(to_qstring(analysis_stop_hint()));
        session_->stop_analysis();
    } else {
        stop_label()->setText(to_qstring(stop_hint(RunPhase::stopping)));
    }
    if (stop_waiting_)
        return; // the stop sequence in hand waits for the analysis, stopped or not
    stop_waiting_ = true;
    session_->stop();
    wait_until_crawl_idle();
    stop_label()->clear();
    join_crawl_thread();
    stop_waiting_ = false;
    set_phase(RunPhase::idle);
    stop_label()->clear();
    start_button()->setEnabled(true);
    if (close_pending_)
        QTimer::singleShot(0, this, &QWidget::close);
}

// The summary that headless prints, for a run whose analysis went to its end.
void MainWindow::on_run_ended(RunEnd why) {
    run_ended_ = true;
    if (why != RunEnd::finished && why != RunEnd::stopped)
        return;
    const RunContext* run = session_->run();
    const Text summary = run_summary_line(run_counts(
        to_texts(read_list(*url_list()).rows), session_->state().options.current().check_index,
        run ? run->articles_written : 0, session_->elapsed()));
    log_line(summary);
    notify_tray(to_qstring(summary));
    if (run && why == RunEnd::finished)
        say_watched_site_changes(*run);
}

// A run of a site of the watch's list tells its changes that matter as a watched run does, in the
// log and the tray.
void MainWindow::say_watched_site_changes(const RunContext& run) {
    for (const WatchedSite& site : read_sites_file(sites_file(program_dir_)).sites) {
        if (normal_url(site.input) != run.input)
            continue;
        const std::optional<SiteAlert> alert =
            alert_after_run(program_dir_, site_of_url(run.input), history_before_run_);
        if (alert && alert->any()) {
            const Text line = alert_summary(site.name, *alert);
            log_line(line);
            notify_tray(to_qstring(line));
        }
        return;
    }
}

// A line of its own, ended as the run's lines are.
void MainWindow::log_line(const Text& line) {
    QTextCursor end(log_box()->document());
    end.movePosition(QTextCursor::End);
    if (!log_box()->document()->lastBlock().text().isEmpty())
        end.insertText(QStringLiteral("\n"));
    end.insertText(to_qstring(line) + QLatin1Char('\n'));
    log_box()->verticalScrollBar()->setValue(log_box()->verticalScrollBar()->maximum());
}

// Someone who left the run unattended learns of its end without the window in front.
void MainWindow::notify_tray(const QString& text) {
    if (!tray_available_ || !tray_available_())
        return;
    tray_icon().show();
    if (tray_notice_hook_)
        tray_notice_hook_(windowTitle(), text);
    else
        tray_->showMessage(windowTitle(), text);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (phase_ == RunPhase::closing) {
        event->ignore(); // already closing: the sequence below ends it
        return;
    }
    if (phase_ == RunPhase::stopping) {
        // The stop sequence is waiting in a nested loop; end the run quickly and close after it.
        close_pending_ = true;
        session_->close();
        event->ignore();
        return;
    }
    detach_skin(*qApp);
    log_box()->clear(); // the log is never saved
    save_settings(*this, settings_file());
    set_phase(RunPhase::closing);
    stop_label()->setText(to_qstring(stop_hint(RunPhase::closing)));
    start_button()->setEnabled(false);
    if (session_->running()) {
        view_->detach(); // the run asks nothing more and shows nothing more
        session_->close();
        wait_until_crawl_idle();
    }
    stop_label()->clear();
    join_crawl_thread();
    view_->reattach();
    set_phase(RunPhase::idle);
    start_button()->setEnabled(true);
    if (tray_)
        tray_->hide();
    close_pending_ = false;
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place_window_controls(*this);
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    // Without a notification area no icon could bring a hidden window back: stay minimised.
    if (tray_available_ && tray_available_())
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                hide_to_tray();
        });
}

QSystemTrayIcon& MainWindow::tray_icon() {
    if (!tray_) {
        tray_ = new QSystemTrayIcon(windowIcon(), this);
        tray_->setToolTip(QStringLiteral("点击打开！"));
        connect(tray_, &QSystemTrayIcon::activated, this, &MainWindow::on_tray_activated);
        connect(tray_, &QSystemTrayIcon::messageClicked, this, [this] {
            showNormal();
            raise();
            activateWindow();
        });
    }
    return *tray_;
}

void MainWindow::hide_to_tray() {
    tray_icon().show();
    hide();
}

void MainWindow::on_tray_activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason != QSystemTrayIcon::Trigger)
        return;
    if (isVisible() && !isMinimized()) {
        hide();
        return;
    }
    showNormal();
    raise();
    activateWindow();
}

} // namespace sitecrawler
