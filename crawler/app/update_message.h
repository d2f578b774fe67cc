#pragma once
// What sitecrawler says of an update that the start-up check found (GBK).
#include "updater/update_check.h"

namespace sitecrawler {

// "当前版本：" + current + "\r\n最新版本：" + latest + "\r\n\r\n" + notice
Text update_due_message(const updater::UpdateCheck& check);

} // namespace sitecrawler
