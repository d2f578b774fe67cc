#pragma once
// The result menu's items that read the history of finished runs in data.mdb (not the list):
// "导出与上次的对比" saves the changes since the site's previous run, "生成报告" writes the report
// of the last finished run and opens it in the browser.
#include <QStringList>
#include <filesystem>

#include "crawler/app/result_list/result_menu.h"

class QWidget;

namespace sitecrawler {

// The save dialog's filters for the changes, ".xlsx" first.
QStringList changes_file_filters();

// Asks for the file (a save dialog in `program_dir`) and saves the changes there; says "导出完成"
// or what failed.
void export_changes_asked(QWidget* parent, const std::filesystem::path& program_dir,
                          const ResultMenuHooks& hooks);

// Where the report goes: report.html in the program folder, replaced by the next.
std::filesystem::path report_file(const std::filesystem::path& program_dir);

// Writes the report and opens it with the system's browser; says what failed.
void open_report(QWidget* parent, const std::filesystem::path& program_dir,
                 const ResultMenuHooks& hooks);

} // namespace sitecrawler
