#pragma once
#include "common/text/text.h"

namespace updater {

// `update --headless`: presses start by itself, prints the status lines and the messages (UTF-8)
// and ends with 0 after a completed install, 1 otherwise.
int run_headless_update();
// The message (GBK) on standard error; 1.
int refuse_headless_update(const Text& message);

} // namespace updater
