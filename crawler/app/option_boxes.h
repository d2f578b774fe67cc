#pragma once
// The six option check boxes: their controls, their values in RunOptions, and the rule of a
// click, which the window and the headless runner both apply.
#include <array>
#include <string_view>

#include "crawler/store/run_options.h"

namespace sitecrawler {

enum class OptionBox {
    check_index,
    check_status,
    collect_unindexed,
    collect_all,
    check_originality,
    show_progress,
};

struct OptionBoxControl {
    OptionBox box;
    std::string_view control; // objectName (UTF-8)
};

// In the window's order (also the order of set.ini).
const std::array<OptionBoxControl, 6>& option_box_controls();

bool& box_value(RunOptions& options, OptionBox box);
bool box_value(const RunOptions& options, OptionBox box);

// After a click has left `box` as `options` holds it: a collect box that is now checked unchecks
// the other one and checks the index box (the two exclude each other and both need the index
// query). Other boxes, and unchecking, change nothing else.
void apply_box_click(RunOptions& options, OptionBox box);

} // namespace sitecrawler
