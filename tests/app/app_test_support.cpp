/*
 * Lets tests drive the real main window with a scripted crawl in place of a real one. The window
 * gets a CrawlDriver whose run step polls atomic flags that the test sets, and reports its
 * progress through the same events and state as a crawl. WindowFixture owns the program folder and
 * the window and collects message boxes, while wait_for keeps Qt's events flowing until a
 * condition holds. The application itself is made once in main and outlives every fixture.
 */
#include "tests/app/app_test_support.h"

#include <fstream>

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "common/qt/qt_text.h"
#include "common/qt/skin.h"
#include "common/text/charset.h"

namespace sitecrawler {

// Valid only while main's QApplication exists: instance() is null before that, and the cast itself
// checks nothing.
QApplication& test_application() {
    return *static_cast<QApplication*>(QCoreApplication::instance());
}

CrawlDriver FakeCrawl::driver() {
    return CrawlDriver{
        .site_of = [](const std::filesystem::path& program_dir,
                      const Text& input) -> std::optional<RunSite> {
            // The input is used directly as a folder name, so "." would give the articles folder
            // itself and ".." its parent. Both are refused as having no site.
            if (input == "." || input == "..")
                return std::nullopt;
            return RunSite{.start_url = input, .article_dir = program_dir / "articles" / input};
        },
        .prepare =
            [this](RunContext& run, const RunSite& site) {
                prepared_input = to_qstring(site.start_url);
                run.site_article_dir = site.article_dir;
                run.database_failed = database_fails;
                return !database_fails;
            },
        .has_unfinished = nullptr,
        .resume = nullptr,
        .run =
            [this](RunContext& run) {
                ++runs;
                run.state.crawl_busy = 1;
                // Raising closing does not end this loop; only end_by_itself or a stop_requested
                // of exactly 1 does.
                while (!end_by_itself && run.state.stop_requested != 1)
                    run.wait_ms(1);
                while (!proceed && !run.state.closing)
                    run.wait_ms(1);
                // Sampled after the second hold and before CrawlEnded, so the values show what the
                // run saw at the end of its crawl, not at the end of its analysis.
                saw_closing = run.state.closing.load();
                saw_wait_interrupted = run.state.waits.interrupted();
                run.events.report(run_event::CrawlEnded{});
                while (!finish_analysis && !run.state.analysis_ending())
                    run.wait_ms(1);
                if (message_at_end)
                    run.events.report(run_event::UserNotice{Notice::verification_page});
                // Cleared before RunEnded is reported, so whoever handles that event already finds
                // the crawl idle.
                run.state.crawl_busy = 0;
                run.events.report(run_event::RunEnded{run.state.analysis_stop_requested
                                                          ? RunEnd::analysis_stopped
                                                          : RunEnd::finished});
                // A 1 left here would make a next run on the same state leave its page loop at
                // once.
                run.state.stop_requested = 0;
            },
    };
}

WindowFixture::WindowFixture() {
    test_application();
    std::ofstream(program_dir() / "data.mdb") << "";
    open_window();
}

WindowFixture::~WindowFixture() {
    if (window_)
        window_->close();
    window_.reset();
    // The application outlives the fixture, so the skin is taken off it once the window is gone.
    detach_skin(*qApp);
}

std::filesystem::path WindowFixture::program_dir() const {
    return folder_.path();
}

MainWindow& WindowFixture::open_window() {
    if (window_)
        window_->close();
    // Without this reset, the assignment below would build the new window while the old one still
    // existed.
    window_.reset();
    // Each window gets a new driver over the same FakeCrawl, so runs keeps counting across
    // reopened windows. The driver holds a bare pointer to it, which is why crawl must outlive the
    // window.
    window_ = std::make_unique<MainWindow>(program_dir(), crawl->driver());
    window_->set_stop_poll_ms(5);
    window_->set_tray_check([] { return false; });
    window_->set_message_hook([this](const QString& title, const QString& text) {
        messages.append(title + QLatin1Char('|') + text);
    });
    return *window_;
}

QString WindowFixture::caption() const {
    return control<QPushButton>("按钮_开始采集")->text();
}
QString WindowFixture::stop_label() const {
    return control<QLabel>("标签_线程停止提示")->text();
}
bool WindowFixture::button_enabled() const {
    return control<QPushButton>("按钮_开始采集")->isEnabled();
}
void WindowFixture::type_url(const QString& url) {
    control<QLineEdit>("编辑框_待采集URL")->setText(url);
}

OpenedAddresses::OpenedAddresses() {
    // Qt finds the slot by its name at run time, so renaming open would still compile but catch
    // nothing. Handlers are application-wide, hence their removal in the destructor.
    for (const char* scheme : {"http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

OpenedAddresses::~OpenedAddresses() {
    for (const char* scheme : {"http", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

bool wait_for(const std::function<bool()>& done) {
    // 500 waits of 10 ms make the 5 s limit. The condition is tested before each wait and once
    // more for the result, so it must bear being called again after it has held.
    for (int i = 0; i < 500 && !done(); ++i)
        QTest::qWait(10);
    return done();
}

} // namespace sitecrawler

// The application lives on main's stack, so that it goes before Qt's own globals at exit. The
// tests draw no real window: without a platform chosen they take the offscreen one.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable must be set by now, because the constructor picks the platform. It
    // also removes the arguments Qt knows, leaving the rest for GoogleTest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
