#pragma once
// The option values of a headless run: set.ini as the window loads it, then the flags.
#include <filesystem>

#include "crawler/app/console_view.h"
#include "crawler/app/headless_options.h"

// Section "选择框" ("真" checked) for the six check boxes, section "编辑框" for the edit boxes.
void load_control_values(ConsoleView& view, const std::filesystem::path& ini);

// The flags on top: each check flag checks its box as a click would (a collect box unchecks the
// other one and checks 选择框_查页面收录); --min-words and the URL set their edit boxes.
void apply_options(ConsoleView& view, const HeadlessOptions& options);
