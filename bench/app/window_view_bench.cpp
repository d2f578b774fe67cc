// How fast the window takes what a run sends it: the result list filled with 100,000 rows and
// sorted, and 10,000 log lines appended one by one from the crawl thread. Prints the figures.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <QApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "crawler/app/main_window.h"
#include "crawler/app/window_view.h"

using namespace sitecrawler;

namespace {
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Dates stay valid for any row, as months run 1 to 12 and days 1 to 28: row 1 gives 2024-2-2, row
// 12 gives 2024-1-13. They carry no leading zeros, so text order and date order differ (2024-10-1
// sorts before 2024-2-1 as text).
std::vector<TextList> result_rows(int count) {
    std::vector<TextList> rows;
    rows.reserve(count);
    for (int i = 1; i <= count; ++i)
        rows.push_back({std::to_string(i),
                        "http://www.example.com/news/" + std::to_string(i) + ".html", "\xca\xc7",
                        "2024-" + std::to_string(i % 12 + 1) + "-" + std::to_string(i % 28 + 1),
                        std::to_string(200 + i % 300)});
    return rows;
}

// Runs `work` on a thread as the crawl would, processing the window's events meanwhile.
void on_crawl_thread(WindowView& view, const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread crawl([&] {
        work();
        done = true;
    });
    // This thread owns the widgets, so it has to keep handling events while the other one reports;
    // joining straight away would leave the window idle until the work was over.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    crawl.join();
    // The loop may end with the last reports still waiting. After the join no new ones can come,
    // so this call leaves nothing behind.
    view.apply_pending();
}
} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when QApplication is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MainWindow window(std::filesystem::temp_directory_path(), CrawlDriver{});
    window.show();
    WindowView view(window, [](const QString&, const QString&) {});
    // Looked up by object name, which must match the window's own exactly: findChild gives null
    // otherwise.
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("超级列表框_采集URL"));
    auto* log = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框_采集进度"));

    // Built before the clock starts, so making the rows is not timed. Titles, widths and each
    // row's cells must agree in number, here five.
    const RunEvent result_list = run_event::ResultList{
        {"\xd0\xf2\xba\xc5", "\xc1\xb4\xbd\xd3", "a", "\xbf\xec\xd5\xd5", "c"},
        {50, 420, 65, 150, 60},
        result_rows(100'000)};
    auto start = Clock::now();
    on_crawl_thread(view, [&] { view.report(result_list); });
    app.processEvents();
    std::printf("fill_list, 100000 rows x 5 columns: %.0f ms (%d rows shown)\n", ms_since(start),
                list->topLevelItemCount());

    start = Clock::now();
    // No events are processed before the clock is read, so repainting left to the event loop is
    // not in the figure.
    list->header()->setSortIndicator(3, Qt::DescendingOrder); // as a click: 快照, as dates
    std::printf("sort by 快照, 100000 rows: %.0f ms\n", ms_since(start));
    start = Clock::now();
    list->header()->setSortIndicator(0, Qt::AscendingOrder); // 序号, as numbers
    std::printf("sort by 序号, 100000 rows: %.0f ms\n", ms_since(start));

    start = Clock::now();
    on_crawl_thread(view, [&] {
        for (int i = 0; i < 10'000; ++i)
            view.report(run_event::LinksFound{
                {"http://www.example.com/news/" + std::to_string(i) + ".html"}});
    });
    app.processEvents();
    // A document's block count is one more than its line breaks, and an empty one already has one
    // block.
    std::printf("append_text, 10000 lines one by one: %.0f ms (%d lines shown)\n", ms_since(start),
                log->blockCount() - 1);
    return 0;
}
