#pragma once
// The window's control values in set.ini, as the window saves them and the headless runner reads
// them: one section per control kind, one key per control (its name). Check boxes are "真" when
// checked and "假" when not; edit boxes hold their content. A missing key reads as not checked or
// empty.
#include <filesystem>
#include <string_view>

#include "common/text/text.h"

namespace sitecrawler {

namespace control_section {
inline constexpr std::string_view check_boxes = "选择框";
inline constexpr std::string_view edit_boxes = "编辑框";
} // namespace control_section

Text truth_text(bool on);
bool is_truth(const Text& value);

// One check box or edit box by its name (UTF-8).
bool read_check_box(const std::filesystem::path& ini, std::string_view control);
Text read_edit_box(const std::filesystem::path& ini, std::string_view control);

} // namespace sitecrawler
