#include "crawler/app/headless_settings.h"

#include "common/platform/settings.h"
#include "common/text/charset.h"
#include "crawler/analysis/number_text.h"
#include "crawler/app/control_names.h"
#include "crawler/app/option_boxes.h"

namespace {
Text edit_value(const std::filesystem::path& ini, std::string_view control) {
    return read_control_value(ini, "编辑框"_gbk, utf8_to_gbk(control));
}
} // namespace

HeadlessValues load_control_values(const std::filesystem::path& ini) {
    const Text checked = "真"_gbk;
    const Text check_section = "选择框"_gbk;
    HeadlessValues values;
    for (const OptionBoxControl& box : option_box_controls())
        box_value(values.options, box.box) =
            read_control_value(ini, check_section, utf8_to_gbk(box.control)) == checked;
    values.options.min_words = leading_number(edit_value(ini, control::min_words));
    values.start_url = edit_value(ini, control::start_url);
    return values;
}

void apply_options(HeadlessValues& values, const HeadlessOptions& options) {
    for (OptionBox box : options.checks) {
        box_value(values.options, box) = true;
        apply_box_click(values.options, box);
    }
    if (options.min_words)
        values.options.min_words = leading_number(*options.min_words);
    if (!options.url.empty())
        values.start_url = options.url;
}
