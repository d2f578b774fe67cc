#pragma once
// The one place where what the updater reports becomes text: the status line of each download
// step and the message boxes of the procedure. The window shows them; `update --headless` prints
// them. Texts are GBK.
#include "updater/update_procedure.h"

namespace updater {

Text status_text(DownloadStatus status);

struct MessageText {
    Text title; // empty: the box has no title of its own
    Text text;
};
MessageText message_text(UpdateMessage message);

} // namespace updater
