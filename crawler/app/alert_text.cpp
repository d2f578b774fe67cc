/*
 * Joins the counts of a site's alert groups into one GBK line.
 */
#include "crawler/app/alert_text.h"

#include "common/text/charset.h"

namespace sitecrawler {

Text alert_summary(const Text& name, const SiteAlert& alert) {
    const char* words[] = {"新网址未收录 ", "不再收录 ", "新4xx/5xx ", "新noindex "};
    Text line = "网站 "_gbk + name + " 的变化："_gbk;
    // Labels go to groups by position; groups beyond the last label are left out.
    for (std::size_t i = 0; i < alert.groups.size() && i < std::size(words); ++i)
        line +=
            (i ? "，"_gbk : Text()) + utf8_to_gbk(words[i]) + std::to_string(alert.groups[i].count);
    return line;
}

} // namespace sitecrawler
