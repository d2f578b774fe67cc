#include "crawler/app/headless_settings.h"

#include "common/platform/profile.h"
#include "common/text/charset.h"
#include "crawler/crawl/control_names.h"

namespace {
constexpr std::string_view check_boxes[] = {
    control::check_index, control::check_status,      control::collect_unindexed,
    control::collect_all, control::check_originality, control::show_progress,
};
constexpr std::string_view edit_boxes[] = {control::min_words, control::start_url};

void check(ConsoleView& view, std::string_view box) {
    view.set_checked(box, true);
    if (box == control::collect_all || box == control::collect_unindexed) {
        view.set_checked(
            box == control::collect_all ? control::collect_unindexed : control::collect_all, false);
        view.set_checked(control::check_index, true);
    }
}
} // namespace

void load_control_values(ConsoleView& view, const std::filesystem::path& ini) {
    const Text checked = "真"_gbk;
    const Text check_section = "选择框"_gbk;
    const Text edit_section = "编辑框"_gbk;
    for (std::string_view box : check_boxes)
        view.set_checked(box, profile_read(ini, check_section, utf8_to_gbk(box)) == checked);
    for (std::string_view box : edit_boxes)
        view.set_value(box, profile_read(ini, edit_section, utf8_to_gbk(box)));
}

void apply_options(ConsoleView& view, const HeadlessOptions& options) {
    for (const std::string& box : options.checks)
        check(view, box);
    if (options.min_words)
        view.set_value(control::min_words, *options.min_words);
    if (!options.url.empty())
        view.set_value(control::start_url, options.url);
}
