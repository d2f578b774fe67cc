#pragma once
// The run options as the main window's controls show them: the six option check boxes and the
// minimum length in 编辑框_文章字数至少 (the number its text starts with).
#include "crawler/store/run_options.h"

class QWidget;

namespace sitecrawler {

RunOptions options_shown(const QWidget& window);
// Sets the six check boxes; the minimum length is left as typed.
void show_options(QWidget& window, const RunOptions& options);

} // namespace sitecrawler
