#include "crawler/analysis/search_query.h"

#include "common/text/charset.h"

namespace sitecrawler {

Text url_percent_encode(const Text& text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    Text encoded;
    encoded.reserve(text.size() * 3);
    for (unsigned char byte : text) {
        encoded += '%';
        encoded += digits[byte >> 4];
        encoded += digits[byte & 0x0F];
    }
    return encoded;
}

Text search_query_address(const RunSettings& settings, const Text& query) {
    return settings.search_results_page + "/s?wd=" + url_percent_encode(query);
}

Text captcha_marker() {
    static const Text marker = "<br>请输入以下验证码，即可恢复使用。</div>"_gbk;
    return marker;
}

bool handle_verification_page(RunEvents& events, const Text& page, const Text& query_address) {
    if (page.find(captcha_marker()) == Text::npos)
        return false;
    events.report(run_event::UserNotice{Notice::verification_page});
    events.report(run_event::OpenAddress{query_address});
    return true;
}

} // namespace sitecrawler
