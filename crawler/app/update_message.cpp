#include "crawler/app/update_message.h"

#include "common/text/charset.h"

namespace sitecrawler {

Text update_due_message(const updater::UpdateCheck& check) {
    return "当前版本："_gbk + check.current_version + "\r\n最新版本："_gbk + check.latest_version +
           "\r\n\r\n" + check.notice;
}

} // namespace sitecrawler
