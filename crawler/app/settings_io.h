#pragma once
// The control values of a window in set.ini: one section per control kind, one key per control
// (its objectName). Kinds are walked in this order: "选择框" (check boxes, "真"/"假"), "编辑框"
// (edit boxes, their content), "单选框" (radio buttons), "组合框" (combo boxes, index), "滑块条"
// (sliders, position), "列表框" (list boxes, index). A missing key loads as not checked or empty.
#include <filesystem>

class QWidget;

namespace sitecrawler {

void load_settings(QWidget& window, const std::filesystem::path& ini);
void save_settings(QWidget& window, const std::filesystem::path& ini);

} // namespace sitecrawler
