/*
 * Ties each option box to its control name and to its bool in RunOptions, so that callers can loop
 * over the boxes and read or set a value by its enum.
 */
#include "crawler/app/option_boxes.h"

#include "crawler/app/control_names.h"

namespace sitecrawler {

const std::array<OptionBoxControl, 6>& option_box_controls() {
    static const std::array<OptionBoxControl, 6> boxes{{
        {OptionBox::check_index, control::check_index},
        {OptionBox::check_status, control::check_status},
        {OptionBox::collect_unindexed, control::collect_unindexed},
        {OptionBox::collect_all, control::collect_all},
        {OptionBox::check_originality, control::check_originality},
        {OptionBox::show_progress, control::show_progress},
    }};
    return boxes;
}

bool& box_value(RunOptions& options, OptionBox box) {
    switch (box) {
    case OptionBox::check_index:
        return options.check_index;
    case OptionBox::check_status:
        return options.check_status;
    case OptionBox::collect_unindexed:
        return options.collect_unindexed;
    case OptionBox::collect_all:
        return options.collect_all;
    case OptionBox::check_originality:
        return options.check_originality;
    case OptionBox::show_progress:
        break;
    }
    // Reached through the break of show_progress, so that the function ends in a return on every
    // path.
    return options.show_progress;
}

bool box_value(const RunOptions& options, OptionBox box) {
    // The copy lets the switch above serve const options too, since that overload takes a
    // non-const reference.
    RunOptions copy = options;
    return box_value(copy, box);
}

void apply_box_click(RunOptions& options, OptionBox box) {
    const bool collect = box == OptionBox::collect_all || box == OptionBox::collect_unindexed;
    // The value is read as the click left it: unchecking collect_all stops here, while checking it
    // with collect_unindexed on goes on to clear collect_unindexed and set check_index.
    if (!collect || !box_value(options, box))
        return;
    box_value(options, box == OptionBox::collect_all ? OptionBox::collect_unindexed
                                                     : OptionBox::collect_all) = false;
    options.check_index = true;
}

} // namespace sitecrawler
