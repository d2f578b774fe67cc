#include "crawler/crawl/diagnosis_kind.h"

#include <algorithm>
#include <string>

#include "common/text/charset.h"

namespace sitecrawler {

Text diagnosis_kind(const Text& diagnosis) {
    // In UTF-8 a character's bytes never match inside another's, as GBK's trail bytes can.
    const std::string text = gbk_to_utf8(diagnosis);
    if (text.starts_with("与") && text.ends_with("内容重复"))
        return "内容重复"_gbk;
    if (text.starts_with("标题与") && text.ends_with("重复"))
        return "标题重复"_gbk;
    const std::size_t addition = std::min(text.find("（"), text.find("："));
    return utf8_to_gbk(text.substr(0, addition));
}

} // namespace sitecrawler
