/*
 * Reads check boxes and edit boxes through one settings lookup, turning the UTF-8 section and
 * control names into GBK first, and maps between bool and the two check box texts.
 */
#include "crawler/app/control_values.h"

#include "common/platform/settings.h"
#include "common/text/charset.h"

namespace sitecrawler {

Text truth_text(bool on) {
    return on ? "真"_gbk : "假"_gbk;
}

bool is_truth(const Text& value) {
    return value == "真"_gbk;
}

bool read_check_box(const std::filesystem::path& ini, std::string_view control) {
    return is_truth(
        read_control_value(ini, utf8_to_gbk(control_section::check_boxes), utf8_to_gbk(control)));
}

Text read_edit_box(const std::filesystem::path& ini, std::string_view control) {
    return read_control_value(ini, utf8_to_gbk(control_section::edit_boxes), utf8_to_gbk(control));
}

} // namespace sitecrawler
