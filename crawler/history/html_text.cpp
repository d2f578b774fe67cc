/*
 * Converts table text to UTF-8 and escapes it, with html_link building on html_from_gbk and that
 * on html_escaped.
 */
#include "crawler/history/html_text.h"

#include "common/text/charset.h"
#include "common/text/text.h"

namespace sitecrawler {

std::string html_escaped(std::string_view utf8) {
    std::string html;
    html.reserve(utf8.size());
    // Going byte by byte is sound in UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above and match no case.
    for (char c : utf8) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        case '\'':
            html += "&#39;";
            break;
        case '\0': // a NUL ends text in some readers
            break;
        default:
            html += c;
        }
    }
    return html;
}

std::string html_from_gbk(const Text& gbk) {
    return html_escaped(gbk_to_utf8(gbk));
}

std::string html_link(const Text& gbk_url) {
    const std::string text = html_from_gbk(gbk_url);
    if (!starts_without_case(gbk_url, "http://") && !starts_without_case(gbk_url, "https://"))
        return text;
    // The escaped text serves as attribute and as content; escaped quotes cannot end the href
    // early.
    return "<a href=\"" + text + "\">" + text + "</a>";
}

} // namespace sitecrawler
