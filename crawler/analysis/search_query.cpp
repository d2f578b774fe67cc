#include "crawler/analysis/search_query.h"

#include "common/text/charset.h"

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

bool handle_verification_page(RunView& view, const Text& page, const Text& query_address) {
    if (page.find(captcha_marker()) == Text::npos)
        return false;
    view.show_message("百度可能已经出验证码了，请打开IE浏览器，随便输入关键词，输入验证码，"
                      "解决临时屏蔽问题。\r\n软件会自动打开IE浏览器，请输入验证码！！"_gbk,
                      "友情提示"_gbk);
    view.open_address(query_address);
    return true;
}
