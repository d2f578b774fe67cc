#include "crawler/app/window_view.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QThread>
#include <QTreeWidget>
#include <QUrl>

#include "common/qt/qt_text.h"
#include "crawler/app/control_names.h"
#include "crawler/app/result_list/list_snapshot.h"

namespace sitecrawler {

namespace {
// The log box takes CR LF line ends from the run's log lines; one line break is one line there.
QString plain_lines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QString control_qtext(QWidget* control) {
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return line->text();
    if (auto* box = qobject_cast<QPlainTextEdit*>(control))
        return box->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    return {};
}

void set_control_text(QWidget* control, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setText(text);
    else if (auto* box = qobject_cast<QPlainTextEdit*>(control))
        box->setPlainText(plain_lines(text));
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
}

void append_to_control(QWidget* control, const QString& text) {
    auto* box = qobject_cast<QPlainTextEdit*>(control);
    if (!box) {
        set_control_text(control, control_qtext(control) + text);
        return;
    }
    QScrollBar* bar = box->verticalScrollBar();
    const bool at_end = bar->value() == bar->maximum();
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(plain_lines(text));
    if (at_end)
        bar->setValue(bar->maximum());
}

bool is_web_address(const QUrl& url) {
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// "有2个文章文件无法写入（磁盘已满或没有权限），请检查文件夹：" and each folder on a line.
QString unwritten_articles_message(const std::vector<std::filesystem::path>& files) {
    QStringList folders;
    for (const std::filesystem::path& file : files) {
        const QString folder = QString::fromStdString(file.parent_path().string());
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return QStringLiteral("有%1个文章文件无法写入（磁盘已满或没有权限），请检查文件夹：\n%2")
        .arg(files.size())
        .arg(folders.join(QLatin1Char('\n')));
}

QStringList qstrings(const TextList& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const Text& text : texts)
        list.append(to_qstring(text));
    return list;
}
} // namespace

WindowView::WindowView(QWidget& window,
                       std::function<void(const QString&, const QString&)> show_message)
    : window_(window), show_message_(std::move(show_message)) {}

QWidget* WindowView::control(std::string_view name) const {
    return window_.findChild<QWidget*>(QString::fromUtf8(name.data(), qsizetype(name.size())),
                                       Qt::FindDirectChildrenOnly);
}

void WindowView::report(const RunEvent& event) {
    if (const auto* list = std::get_if<run_event::ResultList>(&event)) {
        fill_list(*list);
    } else if (const auto* files = std::get_if<run_event::UnwrittenArticles>(&event)) {
        show_message_box([&] {
            show_message_(window_.windowTitle(), unwritten_articles_message(files->files));
        });
    } else if (const auto* notice = std::get_if<run_event::UserNotice>(&event)) {
        const UserMessage message = notice_message(notice->what);
        show_message_box(
            [&] { show_message_(to_qstring(message.title), to_qstring(message.text)); });
    } else if (const auto* address = std::get_if<run_event::OpenAddress>(&event)) {
        open_address(address->url);
    } else {
        apply_changes(control_changes(event));
        if (std::holds_alternative<run_event::CrawlEnded>(event))
            queue_apply([this] {
                if (crawl_ended_)
                    crawl_ended_();
            });
        if (const auto* ended = std::get_if<run_event::RunEnded>(&event))
            queue_apply([this, why = ended->why] {
                if (run_ended_)
                    run_ended_(why);
            });
    }
}

void WindowView::show_message_box(const std::function<void()>& show_box) {
    {
        std::lock_guard lock(mutex_);
        if (detached_)
            return;
    }
    auto show = [&] {
        apply_pending(); // the log and the list as the run left them, then the box
        show_box();
    };
    if (QThread::currentThread() == thread()) {
        show();
        return;
    }
    // The crawl thread waits here until the window thread has shown the box. The window thread
    // never blocks without processing events (its waits are nested event loops), so this ends.
    QMetaObject::invokeMethod(this, show, Qt::BlockingQueuedConnection);
}

void WindowView::apply_changes(const std::vector<ControlChange>& changes) {
    for (const ControlChange& change : changes) {
        switch (change.kind) {
        case ControlChange::Kind::set_text:
            queue_apply([this, name = change.control, value = to_qstring(change.text)] {
                set_control_text(control(name), value);
            });
            break;
        case ControlChange::Kind::append_text:
            queue(Update{std::string(change.control), to_qstring(change.text), {}});
            break;
        case ControlChange::Kind::set_enabled:
            queue_apply([this, name = change.control, enabled = change.enabled] {
                if (QWidget* found = control(name))
                    found->setEnabled(enabled);
            });
            break;
        }
    }
}

void WindowView::queue(Update update) {
    std::lock_guard lock(mutex_);
    if (detached_)
        return;
    if (!update.apply && !pending_.empty() && !pending_.back().apply &&
        pending_.back().control == update.control) {
        pending_.back().appended += update.appended;
        return;
    }
    const bool drain_posted = !pending_.empty();
    pending_.push_back(std::move(update));
    if (!drain_posted) {
        // The hop from the crawl thread to the window thread: one queued call drains every update
        // queued until it runs, in order.
        QMetaObject::invokeMethod(
            this, [this] { apply_pending(); }, Qt::QueuedConnection);
    }
}

void WindowView::queue_apply(std::function<void()> apply) {
    queue(Update{{}, {}, std::move(apply)});
}

void WindowView::apply_pending() {
    std::deque<Update> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    for (Update& update : batch) {
        if (update.apply)
            update.apply();
        else
            append_to_control(control(update.control), update.appended);
    }
}

void WindowView::open_address(const Text& url) {
    const QUrl address(to_qstring(url));
    if (!is_web_address(address))
        return;
    // The notice asked the user to answer in the browser: without one, the log says where to go.
    queue_apply([this, address] {
        if (!QDesktopServices::openUrl(address))
            append_to_control(control(control::progress_log), QStringLiteral("无法打开浏览器：") +
                                                                  address.toString() +
                                                                  QLatin1Char('\n'));
    });
}

void WindowView::fill_list(const run_event::ResultList& list) {
    ListSnapshot contents{qstrings(list.titles), {}, qstrings(list.file_titles), {}};
    contents.rows.reserve(list.rows.size());
    for (const TextList& row : list.rows)
        contents.rows.push_back(qstrings(row));
    contents.file_cells.reserve(list.file_cells.size());
    for (const TextList& cells : list.file_cells)
        contents.file_cells.push_back(qstrings(cells));
    queue_apply([this, contents = std::move(contents), widths = list.widths] {
        if (auto* tree = qobject_cast<QTreeWidget*>(control(control::result_list)))
            show_list(*tree, contents, widths);
    });
}

void WindowView::detach() {
    apply_pending();
    std::lock_guard lock(mutex_);
    detached_ = true;
}

void WindowView::reattach() {
    std::lock_guard lock(mutex_);
    detached_ = false;
}

} // namespace sitecrawler
