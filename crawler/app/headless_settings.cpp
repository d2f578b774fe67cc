/*
 * Builds the option values of a run in two steps: load_control_values reads what the window saved,
 * then apply_options lays the flags over it.
 */
#include "crawler/app/headless_settings.h"

#include "crawler/analysis/number_text.h"
#include "crawler/app/control_names.h"
#include "crawler/app/control_values.h"
#include "crawler/app/option_boxes.h"

namespace sitecrawler {

HeadlessValues load_control_values(const std::filesystem::path& ini) {
    HeadlessValues values;
    for (const OptionBoxControl& box : option_box_controls())
        box_value(values.options, box.box) = read_check_box(ini, box.control);
    values.options.min_words = leading_number(read_edit_box(ini, control::min_words));
    values.start_url = read_edit_box(ini, control::start_url);
    return values;
}

void apply_options(HeadlessValues& values, const HeadlessOptions& options) {
    // Every field but min_words falls back to its default, so the saved minimum survives --fresh.
    if (options.fresh)
        values.options = RunOptions{.min_words = values.options.min_words};
    for (OptionBox box : options.checks) {
        box_value(values.options, box) = true;
        apply_box_click(values.options, box);
    }
    // Runs last, so a box named in both lists ends unchecked, whatever apply_box_click did.
    for (OptionBox box : options.unchecks)
        box_value(values.options, box) = false;
    if (options.min_words)
        values.options.min_words = leading_number(*options.min_words);
    if (!options.url.empty())
        values.start_url = options.url;
}

} // namespace sitecrawler
