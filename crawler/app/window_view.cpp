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

#include "common/text/qt_text.h"

namespace {
// The log box takes CR LF line ends from the crawl; one line break is one line there.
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

Text control_text(QWidget* control) {
    return from_qstring(control_qtext(control));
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

bool control_checked(QWidget* control) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    return button && button->isChecked();
}

bool is_web_address(const QUrl& url) {
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

void fill_tree(QTreeWidget* tree, const QStringList& titles, const std::vector<int>& widths,
               const QList<QStringList>& rows) {
    tree->setUpdatesEnabled(false);
    tree->clear();
    tree->setColumnCount(0);
    tree->setColumnCount(static_cast<int>(titles.size()));
    tree->setHeaderLabels(titles);
    for (std::size_t i = 0; i < widths.size() && i < static_cast<std::size_t>(titles.size()); ++i)
        tree->setColumnWidth(static_cast<int>(i), widths[i]);
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QStringList& row : rows)
        items.append(new QTreeWidgetItem(row));
    tree->insertTopLevelItems(0, items);
    tree->setUpdatesEnabled(true);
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

template <class Read> auto WindowView::read(Read read_on_window) -> decltype(read_on_window()) {
    if (QThread::currentThread() == thread())
        return read_on_window();
    decltype(read_on_window()) result{};
    // The crawl thread waits here until the window thread has run the read. The window thread
    // never blocks without processing events (its waits are nested event loops), so this ends.
    QMetaObject::invokeMethod(
        this, [&] { result = read_on_window(); }, Qt::BlockingQueuedConnection);
    return result;
}

bool WindowView::is_checked(std::string_view name) {
    {
        std::lock_guard lock(mutex_);
        if (detached_) {
            auto found = checked_snapshot_.find(name);
            return found != checked_snapshot_.end() && found->second;
        }
    }
    return read([&] { return control_checked(control(name)); });
}

Text WindowView::text_of(std::string_view name) {
    {
        std::lock_guard lock(mutex_);
        if (detached_) {
            auto found = text_snapshot_.find(name);
            return found != text_snapshot_.end() ? found->second : Text();
        }
    }
    return read([&] {
        apply_pending();
        return control_text(control(name));
    });
}

void WindowView::show_message(const Text& text, const Text& title) {
    {
        std::lock_guard lock(mutex_);
        if (detached_)
            return;
    }
    read([&] {
        show_message_(to_qstring(title), to_qstring(text));
        return true;
    });
}

void WindowView::report_unwritten_articles(const std::vector<std::filesystem::path>& files) {
    {
        std::lock_guard lock(mutex_);
        if (detached_)
            return;
    }
    read([&] {
        apply_pending(); // the log and the list as the pass left them, then the box
        show_message_(window_.windowTitle(), unwritten_articles_message(files));
        return true;
    });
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

void WindowView::set_text(std::string_view name, const Text& text) {
    queue_apply([this, name = std::string(name), value = to_qstring(text)] {
        set_control_text(control(name), value);
    });
}

void WindowView::append_text(std::string_view name, const Text& text) {
    queue(Update{std::string(name), to_qstring(text), {}});
}

void WindowView::set_enabled(std::string_view name, bool enabled) {
    queue_apply([this, name = std::string(name), enabled] {
        if (QWidget* found = control(name))
            found->setEnabled(enabled);
    });
}

void WindowView::open_address(const Text& url) {
    const QUrl address(to_qstring(url));
    if (!is_web_address(address))
        return;
    queue_apply([address] { QDesktopServices::openUrl(address); });
}

void WindowView::fill_list(const TextList& titles, const std::vector<int>& widths,
                           const std::vector<TextList>& rows) {
    QList<QStringList> cells;
    cells.reserve(static_cast<qsizetype>(rows.size()));
    for (const TextList& row : rows)
        cells.append(qstrings(row));
    queue_apply([this, titles = qstrings(titles), widths, cells = std::move(cells)] {
        if (auto* tree = qobject_cast<QTreeWidget*>(control("超级列表框_采集URL")))
            fill_tree(tree, titles, widths, cells);
    });
}

void WindowView::detach() {
    apply_pending();
    std::lock_guard lock(mutex_);
    for (QWidget* child : window_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const std::string name = child->objectName().toStdString();
        if (name.empty())
            continue;
        checked_snapshot_[name] = control_checked(child);
        text_snapshot_[name] = control_text(child);
    }
    detached_ = true;
}

void WindowView::reattach() {
    std::lock_guard lock(mutex_);
    detached_ = false;
}
