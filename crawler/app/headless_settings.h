#pragma once
// The option values of a headless run: set.ini as the window loads it, then the flags.
#include <filesystem>

#include "crawler/app/headless_options.h"
#include "crawler/store/run_options.h"

namespace sitecrawler {

struct HeadlessValues {
    RunOptions options; // min_words: the number that 编辑框_文章字数至少 starts with
    Text start_url;     // 编辑框_待采集URL
};

// Section "选择框" ("真" checked) for the six check boxes, section "编辑框" for the edit boxes.
HeadlessValues load_control_values(const std::filesystem::path& ini);

// The flags on top: --fresh unchecks every box first; each check flag checks its box as a click
// would (apply_box_click), then each --no- flag unchecks its boxes; --min-words and the URL set
// their edit boxes.
void apply_options(HeadlessValues& values, const HeadlessOptions& options);

} // namespace sitecrawler
