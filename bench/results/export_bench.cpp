// Figures of the export of 100,000 rows x 5 columns: the .xls writer alone (building the stream,
// and saving it to a file), the .xlsx and .csv writers, and the window's read of the list.
#include <QApplication>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "crawler/app/result_list/list_snapshot.h"
#include "crawler/results/export.h"
#include "crawler/results/xls_writer.h"

using namespace sitecrawler;

namespace {

constexpr std::size_t row_count = 100000;
constexpr int repeats = 5;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Rows are numbered from 1 and have five cells, as many as the titles in main. Every third row (3,
// 6, 9 and so on) has an empty date, so the writers meet empty cells too.
std::vector<TextList> table() {
    std::vector<TextList> rows;
    rows.reserve(row_count);
    for (std::size_t row = 1; row <= row_count; ++row) {
        const std::string n = std::to_string(row);
        // 已收录 in GBK
        rows.push_back({n, "http://www.example.cn/news/2026/12/" + n + ".html",
                        "\xD2\xD1\xCA\xD5\xC2\xBC", row % 3 ? "2026-12-30" : "", "200"});
    }
    return rows;
}

// The grid gets its size before the first set_cell. Row 0 holds the titles, which is why set_rows
// asks for one more than the data and why rows[0] lands in grid row 1.
XlsWriter filled_writer(const TextList& titles, const std::vector<TextList>& rows) {
    XlsWriter writer;
    writer.set_rows(rows.size() + 1);
    writer.set_columns(titles.size());
    for (std::size_t column = 0; column < titles.size(); ++column) {
        writer.set_cell(0, column, titles[column]);
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            writer.set_cell(row + 1, column, rows[row][column]);
        }
    }
    return writer;
}

// Runs the work five times and keeps the shortest time, the one least disturbed by the rest of the
// machine. The start value of 1e9 seconds only has to be larger than a real measurement.
template <typename Work> double best_of(Work work) {
    double best = 1e9;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, seconds_since(start));
    }
    return best;
}

void xls_figures(const std::filesystem::path& folder, const TextList& titles,
                 const std::vector<TextList>& rows) {
    // The format holds 65,536 rows with the titles: the .xls figures use the most it takes.
    const std::vector<TextList> fitting(rows.begin(), rows.begin() + (XlsWriter::max_rows - 1));
    // The grid is filled once, outside the timed work, so the next two figures leave the filling
    // out. The export_table figure further down includes it.
    const XlsWriter writer = filled_writer(titles, fitting);
    // Set inside the timed lambda and read after it: the build must run before mb is worked out,
    // because both MB/s figures divide by their own time but share this size. A stream of 5 MB
    // built in 0.05 s would print as 100 MB/s.
    std::size_t size = 0;
    const double build = best_of([&] { size = writer.to_bytes().size(); });
    const double save = best_of([&] { writer.save(folder / "bench.xls"); });
    const double mb = static_cast<double>(size) / 1e6;
    std::printf(".xls  %zu rows x 5: %.2f MB; stream built %.1f ms (%.0f MB/s); "
                "saved to file %.1f ms (%.0f MB/s)\n",
                fitting.size(), mb, build * 1e3, mb / build, save * 1e3, mb / save);
    // Writes over the file that save() left, so neither figure needs a clean folder.
    const double whole = best_of([&] { export_table(folder / "bench.xls", titles, fitting); });
    std::printf(".xls  export_table with grid fill: %.1f ms\n", whole * 1e3);
}

// Each format is written once here, not five times as in best_of, so these figures vary more from
// run to run. A failed export is still printed, marked as such.
void other_figures(const std::filesystem::path& folder, const TextList& titles,
                   const std::vector<TextList>& rows) {
    for (const char* name : {"bench.xlsx", "bench.csv"}) {
        auto start = Clock::now();
        const bool ok = export_table(folder / name, titles, rows).ok;
        const double took = seconds_since(start);
        // The path made for its extension is a temporary. It lives until the end of the whole
        // printf call, so the pointer from c_str() stays valid while it is used.
        std::printf("%-5s export_table: %.1f ms, %.2f MB%s\n",
                    std::filesystem::path(name).extension().c_str(), took * 1e3,
                    static_cast<double>(std::filesystem::file_size(folder / name)) / 1e6,
                    ok ? "" : " (FAILED)");
    }
}

// The list is never shown, so no painting enters the figures. Its texts are UTF-8 literals that
// become QStrings, unlike the GBK bytes of table(), because here the conversion is part of what is
// measured.
void list_figures() {
    QTreeWidget list;
    list.setHeaderLabels({"序号", "链接", "收录状态", "快照", "状态码"});
    QList<QTreeWidgetItem*> items;
    for (std::size_t row = 1; row <= row_count; ++row) {
        const QString n = QString::number(row);
        items.append(new QTreeWidgetItem({n, "http://www.example.cn/news/2026/12/" + n + ".html",
                                          "已收录", "2026-12-30", "200"}));
    }
    // The tree takes ownership of the items and deletes them when it goes out of scope, so nothing
    // else may delete them.
    list.addTopLevelItems(items);
    ListSnapshot snapshot;
    // Each repeat replaces the snapshot, and the last one stays as the input of the conversion
    // below. The read must therefore come first.
    const double read = best_of([&] { snapshot = read_list(list); });
    const double convert = best_of([&] { to_texts(snapshot.rows); });
    std::printf("list  read of %zu rows x 5 on the window thread: %.1f ms; "
                "to GBK on the export thread: %.1f ms\n",
                snapshot.rows.size(), read * 1e3, convert * 1e3);
}

} // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before a widget is created, and list_figures creates one.
    QApplication app(argc, argv);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "bench_results_export";
    std::filesystem::create_directories(folder);
    const TextList titles = {"\xD0\xF2\xBA\xC5", "\xC1\xB4\xBD\xD3",
                             "\xCA\xD5\xC2\xBC\xD7\xB4\xCC\xAC", "\xBF\xEC\xD5\xD5",
                             "\xD7\xB4\xCC\xAC\xC2\xEB"};
    const std::vector<TextList> rows = table();
    xls_figures(folder, titles, rows);
    other_figures(folder, titles, rows);
    list_figures();
    // Removes the .xls, .xlsx and .csv files along with the folder.
    std::filesystem::remove_all(folder);
    return 0;
}
